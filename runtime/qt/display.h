#pragma once
// Whether the program can find a display before it starts the GUI (without
// one, the GUI platform would end the program with an abort), and what it
// says when the display named cannot be reached.

#include <QString>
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

}  // namespace qor
