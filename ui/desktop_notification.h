#pragma once
// A notification through the desktop's notification service on the session bus.

#include <QString>
#include <functional>

class QObject;

// Sends the notification when a session bus is known. Returns false when there
// is none; onFailure runs later (in context's thread, while context lives)
// when the bus has no notification service or refuses the call.
bool SendDesktopNotification(const QString &appName, const QString &title, const QString &text,
                             QObject *context, std::function<void()> onFailure);
