#pragma once
// Whether the program can find a display before it starts the GUI (without
// one, the GUI platform would end the program with an abort).

#include <QString>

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

}  // namespace qor
