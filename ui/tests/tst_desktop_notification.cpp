// The reminders' notices as the desktop's notification service receives them,
// on a private session bus (the test runs under dbus-run-session) with a
// stand-in service that records each call.

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QVariantMap>
#include <QWidget>
#include <QtTest>

#include "runtime/datetime.h"
#include "runtime/locale_settings.h"
#include "runtime/process_locale.h"
#include "ui/desktop_notification.h"
#include "ui/reminder_tray.h"

namespace {

// The arguments of one Notify call that the tests compare; the others are not kept.
struct Received {
    QString summary;
    QString body;
    QVariantMap hints;
    int timeout = 0;
};

}  // namespace

// org.freedesktop.Notifications, as far as the program uses it.
class StandInService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    // The calls in order of arrival. A test clears it through init, so that sizes and indexes
    // start from zero.
    QList<Received> received;

  public slots:
    // The unnamed parameters must stay: Qt finds the slot by its argument types, and a caller's
    // message would not match a shorter list. The returned id is the new size, so the first call
    // gets 1 and 0 is never returned.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int timeout) {
        received << Received{summary, body, hints, timeout};
        return static_cast<uint>(received.size());
    }
};

class TestDesktopNotification : public QObject {
    Q_OBJECT

  private:
    StandInService service_;
    // A connection with a name of its own, separate from Qt's shared sessionBus().
    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                         QStringLiteral("stand-in service"));

    // The urgency hint of a notice: 2 is critical; -1 without the hint.
    static int Urgency(const Received &notice) {
        // A missing hint gives an invalid QVariant, which toInt would turn into 0, a valid
        // urgency. The -1 keeps the two apart.
        const QVariant urgency = notice.hints.value(QStringLiteral("urgency"));
        return urgency.isValid() ? urgency.toInt() : -1;
    }

  private slots:
    // The object is exported before the name is claimed, so whoever sees the name also finds the
    // object. A failure here keeps Qt Test from running the test functions.
    void initTestCase() {
        QVERIFY2(bus_.isConnected(), "no session bus: run under dbus-run-session");
        QVERIFY(bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service_,
                                    QDBusConnection::ExportAllSlots));
        QVERIFY(bus_.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void init() { service_.received.clear(); }

    void criticalNoticesStayUntilClosed_data() {
        QTest::addColumn<bool>("critical");
        QTest::addColumn<int>("urgency");
        QTest::addColumn<int>("timeout");
        // A timeout of 0 means that the notice does not expire; -1 leaves the time to the service.
        QTest::newRow("critical") << true << 2 << 0;
        QTest::newRow("normal") << false << -1 << -1;
    }
    void criticalNoticesStayUntilClosed() {
        QFETCH(bool, critical);
        QFETCH(int, urgency);
        QFETCH(int, timeout);
        bool failed = false;
        QVERIFY(SendDesktopNotification("qor", "Titel", "a & b", critical, this,
                                        [&failed] { failed = true; }));
        // The call arrives through the event loop, which this macro keeps running while it waits.
        QTRY_COMPARE(service_.received.size(), 1);
        QVERIFY(!failed);
        const Received notice = service_.received.first();
        QCOMPARE(notice.summary, "Titel");
        // The body may hold markup, so a plain ampersand must arrive escaped.
        QCOMPARE(notice.body, "a &amp; b");
        QCOMPARE(Urgency(notice), urgency);
        QCOMPARE(notice.timeout, timeout);
        QCOMPARE(notice.hints.value("desktop-entry").toString(), "qor");
    }

    // The warning a minute before may expire; the departure itself stays, and
    // the window asks for attention at that moment.
    void departureNoticeIsCriticalAndAsksForAttention() {
        QWidget window;
        const qor::LocaleSettings locale = qor::LocaleSettingsOf("de_DE.UTF-8");
        const qor::DateTime departure = 50'000.5;  // far from today: the clock is set
        qor::DateTime now = departure - 2.0 / 1440;
        ReminderTray tray(&window, locale, qor::GameClock::OfLocalTimes([&now] { return now; }));
        QSignalSpy attention(&tray, &ReminderTray::attentionAsked);
        tray.Add("10:10", "20:20", departure);

        now = departure - 59.0 / 86400;
        tray.Check();
        QTRY_COMPARE(service_.received.size(), 1);
        QVERIFY(service_.received[0].body.startsWith("Abmarsch in 1 Minute"));
        QCOMPARE(Urgency(service_.received[0]), -1);
        QCOMPARE(attention.count(), 0);

        now = departure;
        tray.Check();
        QTRY_COMPARE(service_.received.size(), 2);
        QVERIFY(service_.received[1].body.startsWith("Jetzt abmarschieren"));
        QCOMPARE(Urgency(service_.received[1]), 2);
        QCOMPARE(service_.received[1].timeout, 0);
        QCOMPARE(attention.count(), 1);
    }

    // The plan's notices come with the sound theme's alarm while its sound is
    // on; a single calculation's do not. A plan given anew replaces its own
    // reminders only.
    void planNoticesComeWithASoundWhileItIsOn() {
        QWidget window;
        const qor::LocaleSettings locale = qor::LocaleSettingsOf("de_DE.UTF-8");
        const qor::DateTime departure = 50'000.5;
        const qor::DateTime second = 1.0 / 86400;
        qor::DateTime now = departure - 2.0 / 1440;
        ReminderTray tray(&window, locale, qor::GameClock::OfLocalTimes([&now] { return now; }));
        // A plan's reminder in the clock's zone without changes.
        const auto planned = [](const char *start, qor::DateTime at) {
            return qor::DepartureReminder{start, "20:20", at,
                                          qor::Instant{*qor::TimeLineMilliseconds(at)}};
        };
        QSignalSpy planDeparture(&tray, &ReminderTray::planDeparture);
        tray.Add("1:1", "2:2", departure);
        tray.SetPlanReminders({planned("10:10", departure), planned("30:30", departure + second)});
        tray.SetPlanReminders(
            {planned("10:10", departure),
             {"1:1", "2:2", departure, qor::Instant{*qor::TimeLineMilliseconds(departure)}}});
        QCOMPARE(tray.Pending().size(), 2u);

        now = departure + second;
        tray.Check();
        QTRY_COMPARE(service_.received.size(), 2);
        const auto sound = [this](const QString &start) {
            for (const Received &notice : service_.received) {
                if (notice.body.contains("Start: " + start + ",")) {
                    return notice.hints.value("sound-name", "<none>").toString();
                }
            }
            return QStringLiteral("<no notice>");
        };
        QCOMPARE(sound("10:10"), "alarm-clock-elapsed");
        QCOMPARE(sound("1:1"), "<none>");
        QCOMPARE(sound("30:30"), "<no notice>");
        QCOMPARE(planDeparture.count(), 1);
        QVERIFY(planDeparture[0][0].toString().startsWith("Jetzt abmarschieren\nStart: 10:10"));

        service_.received.clear();
        tray.SetPlanSound(false);
        tray.SetPlanReminders({planned("40:40", now + second)});
        now += second;
        tray.Check();
        QTRY_COMPARE(service_.received.size(), 1);
        QCOMPARE(sound("40:40"), "<none>");
        QCOMPARE(planDeparture.count(), 2);
    }
};

// The platform must be set before the QApplication is built, which reads it; "offscreen" needs no
// display. The widget and the tray in the tests need a QApplication rather than a
// QCoreApplication.
int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestDesktopNotification test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_notification.moc"
