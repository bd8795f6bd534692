#pragma once
// A notification through the desktop's notification service on the session bus.

#include <QString>
#include <functional>

class QObject;

// Sends the notification when a session bus is known. Returns false when there
// is none; onFailure runs later (in context's thread, while context lives)
// when the bus has no notification service or refuses the call. A critical
// notification stays until the user closes it. soundName names a sound of
// the desktop's sound theme to play with it ("alarm-clock-elapsed"); on
// Windows, where there is no bus, the system's notification sound plays.
bool SendDesktopNotification(const QString &appName, const QString &title, const QString &text,
                             bool critical, QObject *context, std::function<void()> onFailure,
                             const QString &soundName = QString());
