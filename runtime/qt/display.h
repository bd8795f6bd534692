#pragma once
// Whether the program can find a display before it starts the GUI (without
// one, the GUI platform would end the program with an abort), and what it
// says when the display named cannot be reached.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <string>

namespace qor {

// The one line the program writes when it finds no display.
inline constexpr const char *kNoDisplayMessage =
    "qor: Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).";

// From the chosen platform (the -platform argument or QT_QPA_PLATFORM, empty
// when none is chosen) and the X11 and Wayland display variables. Only the
// X11 platform and the default choice on X11/Wayland systems need one of
// them; for every other platform the GUI decides for itself.
bool DisplayFound(const QString &platform, const QString &x11Display,
                  const QString &waylandDisplay);

// The same for this process, from its arguments and environment.
bool DisplayFound(int argc, const char *const *argv);

// The one line for a display that is named but cannot be reached, in the
// words of kNoDisplayMessage, naming what DISPLAY and WAYLAND_DISPLAY say.
std::string UnreachableDisplayMessage(const QString &x11Display, const QString &waylandDisplay);

// Lives while the application object is made. When the GUI platform cannot
// reach its display (an X server that is not there, a Wayland socket that
// does not answer), the program writes UnreachableDisplayMessage for this
// process's environment to the standard error and ends with status 1, where
// the GUI would abort. The GUI's own messages about it are not shown then;
// those of a start that goes on are passed on when the watch ends.
class DisplayStartWatch {
  public:
    DisplayStartWatch();
    ~DisplayStartWatch();
    DisplayStartWatch(const DisplayStartWatch &) = delete;
    DisplayStartWatch &operator=(const DisplayStartWatch &) = delete;
};

// Whether a message of the GUI platform tells that its connection to the
// display broke (the X server, the Wayland compositor or the remote session
// went away); the platform ends the process right after it.
bool TellsOfALostDisplay(const QString &text);

// The lines the program writes to the standard error when the display went
// away and it saved its lists to fileName: that they were saved, or the
// failures of the save (which say what became of the lists), then the notices
// the save gave. Each line starts with "qor: " and ends with a line break.
std::string DisplayLostMessage(const QString &fileName, const QStringList &failures,
                               const QStringList &notices);

// The lines when the display went away after the window had saved at its
// close: the box that was on the screen tells how that went (empty for none).
std::string DisplayLostAfterCloseMessage(const QString &boxOnScreen);

// Lives while the window does. When the GUI platform tells that the display
// connection broke, the watch runs save (the window's own end handling) at
// once, on the GUI thread, before the platform can end the process. No box
// can be shown then: boxes are skipped and their texts go to the message.
// Then it writes DisplayLostMessage for fileName to the standard error (or,
// when the window had saved already, DisplayLostAfterCloseMessage) and ends
// the process with status 1. The platform's own line is not shown.
class DisplayLossWatch {
  public:
    DisplayLossWatch(std::function<void()> save, QString fileName);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch &) = delete;
    DisplayLossWatch &operator=(const DisplayLossWatch &) = delete;
};

}  // namespace qor
