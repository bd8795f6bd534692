#pragma once
// The signals with which the desktop session ends the program (SIGTERM,
// SIGHUP), and Ctrl+C in a terminal (SIGINT). One implementation per platform.

namespace qor {

// Call once, after the application object exists and before the window does.
// The first end signal closes the windows as the user would, so the window
// saves its lists; a signal during the start closes the window as soon as it
// shows. Any later end signal ends the process as soon as no save runs
// (SaveGuard): it never cuts a save short, and a box shown meanwhile is no
// reason to wait.
void CloseWindowsOnEndSignals();

// Whether an end signal or the end of the desktop session is closing the
// windows (not the user): nobody is there to answer a question then.
bool EndRequested();

}  // namespace qor
