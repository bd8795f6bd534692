#include "ui/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

bool SendDesktopNotification(const QString &appName, const QString &title, const QString &text,
                             QObject *context, std::function<void()> onFailure) {
    // Without an address the bus library may start a bus of its own; a
    // desktop session always names its bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appName}};
    // Services read the text as simple markup: "&", "<" and ">" are written as entities.
    call << appName << 0u << appName << title << text.toHtmlEscaped() << QStringList() << hints
         << -1;
    // The service starts on demand: the answer may take a moment, so it is not awaited here.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onFailure = std::move(onFailure)] {
                         if (watcher->isError()) onFailure();
                         watcher->deleteLater();
                     });
    return true;
}
