// Windows has no notification service on a session bus: the reminders show
// their notices as the tray icon's own message, which Windows turns into a
// notification of the system.

#include "ui/desktop_notification.h"

bool SendDesktopNotification(const QString &, const QString &, const QString &, bool, QObject *,
                             std::function<void()>) {
    return false;
}
