#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "ui/desktop_notification.h"

bool SendDesktopNotification(const QString &appName, const QString &title, const QString &text,
                             bool critical, QObject *context, std::function<void()> onFailure,
                             const QString &soundName) {
    // Without an address the bus library may start a bus of its own; a
    // desktop session always names its bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), appName}};
    if (critical) hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar{2}));
    if (!soundName.isEmpty()) hints.insert(QStringLiteral("sound-name"), soundName);
    // Services read the text as simple markup: "&", "<" and ">" are written as entities.
    // A critical notice never expires (0); the others as the service decides (-1).
    call << appName << 0u << appName << title << text.toHtmlEscaped() << QStringList() << hints
         << (critical ? 0 : -1);
    // The service starts on demand: the answer may take a moment, so it is not awaited here.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, onFailure = std::move(onFailure)] {
                         if (watcher->isError()) onFailure();
                         watcher->deleteLater();
                     });
    return true;
}
