// Windows has no notification service on a session bus: the reminders show
// their notices as the tray icon's own message, which Windows turns into a
// notification of the system.

#include <windows.h>

#include "ui/desktop_notification.h"

bool SendDesktopNotification(const QString &, const QString &, const QString &, bool, QObject *,
                             std::function<void()>, const QString &soundName) {
    // The tray's message may come without a sound (the user's settings, a
    // quiet mode); a sound that was asked for plays here.
    if (!soundName.isEmpty()) MessageBeep(MB_ICONASTERISK);
    return false;
}
