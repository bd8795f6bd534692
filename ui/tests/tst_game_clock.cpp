// The game's clock in the main window: marches across the night the clocks
// change last their real time, the game's lead and zone move every "now", and
// the reminders wait on the absolute time line.

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "runtime/datetime.h"
#include "runtime/qt/message_boxes.h"
#include "runtime/zone_rules.h"
#include "ui/Unit1.h"
#include "ui/reminder_tray.h"
#include "ui/tests/window_test.h"

namespace {

// These are time zone rules in the POSIX TZ form, where the sign runs against common usage:
// "CET-1" is one hour ahead of UTC and "EST5" five hours behind. Sydney's summer time starts in
// October and ends in April, so there it is the April change that gives an hour back.
const char *const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
const char *const kNewYork = "EST5EDT,M3.2.0,M11.1.0";
const char *const kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

// The point in time at which UTC shows the text.
qor::Instant Utc(const char *germanText) {
    // The text is put on the time line without a zone, which is the same as reading it as UTC. A
    // local time has to be converted by hand first: 02:30 in Berlin's winter time is passed as
    // 01:30.
    return qor::Instant{qor::TimeLineMilliseconds(qor::test::At(germanText)).value()};
}

}  // namespace

// The tests set the game's lead and zone and the present moment, fill in a march, calculate, and
// compare the result field with the report. Expected times are written as the game's clock shows
// them, while the reminder test moves the present in UTC, where the hour that comes twice in
// autumn is unambiguous.
class TestGameClock : public qor::test::WindowTest {
    Q_OBJECT

  private:
    // Twelve hours: "Pikeniere" (9 min/field) over 80 fields.
    void PrepareTwelveHours() {
        Set("Edit1", "0");
        Set("Edit2", "0");
        // From 0:0 to 48:64 the straight line is sqrt(48² + 64²) = 80 fields, and 80 times 9
        // minutes is 720 minutes.
        Set("Edit3", "48");
        Set("Edit4", "64");
        Check("CheckBox1");
    }

  private slots:
    void marchesAcrossAChangeLastTheirRealTime_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("arrivalGiven");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        // clang-format off
        QTest::newRow("berlin_an_um_spring") << kBerlin  << true  << "29.03.2099 08:00:00" << "28.03.2099 19:00:00" << "28.03.2099 19:00:00" << "29.03.2099 08:00:00";
        // 08:00 winter time is 07:00 UTC; twelve hours earlier it is 19:00 UTC, which summer time
        // shows as 21:00. The clocks are 11 hours apart although the march lasts 12.
        QTest::newRow("berlin_an_um_autumn") << kBerlin  << true  << "25.10.2099 08:00:00" << "24.10.2099 21:00:00" << "24.10.2099 21:00:00" << "25.10.2099 08:00:00";
        QTest::newRow("berlin_ab_um_spring") << kBerlin  << false << "28.03.2099 20:00:00" << "29.03.2099 09:00:00" << "28.03.2099 20:00:00" << "29.03.2099 09:00:00";
        QTest::newRow("berlin_ab_um_autumn") << kBerlin  << false << "24.10.2099 20:00:00" << "25.10.2099 07:00:00" << "24.10.2099 20:00:00" << "25.10.2099 07:00:00";
        // 02:30 does not exist on this night. It is read with the offset from before the change,
        // as 01:30 UTC, so the report gives the departure as 03:30 summer time and the march ends
        // at 15:30.
        QTest::newRow("berlin_ab_um_in_gap") << kBerlin  << false << "29.03.2099 02:30:00" << "29.03.2099 15:30:00" << "29.03.2099 03:30:00" << "29.03.2099 15:30:00";
        QTest::newRow("new_york_an_um")      << kNewYork << true  << "08.03.2099 08:00:00" << "07.03.2099 19:00:00" << "07.03.2099 19:00:00" << "08.03.2099 08:00:00";
        // 20:00 summer time is 09:00 UTC; twelve hours later it is 21:00 UTC, shown as 07:00 once
        // the clocks have gone back.
        QTest::newRow("sydney_ab_um_april")  << kSydney  << false << "04.04.2099 20:00:00" << "05.04.2099 07:00:00" << "04.04.2099 20:00:00" << "05.04.2099 07:00:00";
        QTest::newRow("utc_as_before")       << "UTC0"   << true  << "29.03.2099 08:00:00" << "28.03.2099 20:00:00" << "28.03.2099 20:00:00" << "29.03.2099 08:00:00";
        // clang-format on
    }
    void marchesAcrossAChangeLastTheirRealTime() {
        QFETCH(QString, rule);
        QFETCH(bool, arrivalGiven);
        QFETCH(QString, input);
        QFETCH(QString, result);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        SetGameClock(0, qor::RuleZone(rule.toStdString()));
        // The present is set after the zone because the report below must say 08:00 on the game's
        // clock under each rule.
        SetNow(qor::test::kStartTime);
        Start();
        PrepareTwelveHours();
        Check(arrivalGiven ? "RadioButton1" : "RadioButton4");
        Set(arrivalGiven ? "Edit6" : "Edit9", input);
        Click(arrivalGiven ? "Button2" : "Button3");
        QCOMPARE(Text(arrivalGiven ? "Edit8" : "Edit10"), result);
        const QStringList report = Report();
        // Checked before the lines are read by index, so that a short report fails here and is not
        // read past its end.
        QCOMPARE(report.size(), 8);
        QCOMPARE(report[4], QStringLiteral("Benötigte Zeit für den Weg: 0:12:0:0"));
        QCOMPARE(report[5], QStringLiteral("Aktuelle Zeit: 15.12.2021 08:00:00"));
        QCOMPARE(report[6], "Abmarsch: " + departure);
        QCOMPARE(report[7], "Ankunft: " + arrival);
    }

    // The game's lead moves "Aktuelle Zeit", "jetzt" and the "in" options;
    // without a lead all is as the computer's clock says.
    void theLeadMovesEveryNow_data() {
        QTest::addColumn<qint64>("leadMs");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("jetztArrival");
        QTest::addColumn<QString>("inOneHourDeparture");
        // clang-format off
        QTest::newRow("none")          << qint64(0)          << "15.12.2021 08:00:00" << "15.12.2021 08:45:00" << "15.12.2021 08:15:00";
        QTest::newRow("an hour ahead") << qint64(3'600'000)  << "15.12.2021 09:00:00" << "15.12.2021 09:45:00" << "15.12.2021 09:15:00";
        // The lead is in milliseconds: 1.5 seconds before 08:00:00 is 07:59:58.5, and the half
        // second is dropped, not rounded up.
        QTest::newRow("behind")        << qint64(-1'500)     << "15.12.2021 07:59:58" << "15.12.2021 08:44:58" << "15.12.2021 08:14:58";
        // clang-format on
    }
    void theLeadMovesEveryNow() {
        QFETCH(qint64, leadMs);
        QFETCH(QString, now);
        QFETCH(QString, jetztArrival);
        QFETCH(QString, inOneHourDeparture);
        SetGameClock(leadMs, qor::FixedZone(0));
        Start();
        PrepareMarch();
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(Text("Edit10"), jetztArrival);
        // mid(5) leaves out the first five report lines. With "jetzt" the departure equals the
        // current time.
        QCOMPARE(Report().mid(5), QStringList({"Aktuelle Zeit: " + now, "Abmarsch: " + now,
                                               "Ankunft: " + jetztArrival}));
        Check("RadioButton2");
        Set("Edit7", "01:00:00");
        Click("Button2");
        // The arrival is one hour after the game's now and the march takes 45 minutes, so the
        // departure is 15 minutes after that now.
        QCOMPARE(Text("Edit8"), inOneHourDeparture);
        QCOMPARE(Report()[5], "Aktuelle Zeit: " + now);
    }

    // The game's zone shows every time; the year of a date typed without one
    // is the year of the game's clock.
    void theZoneAndTheYearAreTheGames() {
        // In UTC it is still 2021 while the game is already in 2022, so a year taken from the
        // wrong clock would show in the result.
        SetNowAt(Utc("31.12.2021 20:30:00"));
        SetGameClock(0, qor::FixedZone(4 * 3600));  // 01.01.2022 00:30 in the game
        Start();
        PrepareMarch();
        Check("RadioButton4");
        Set("Edit9", "15.12. 10:00");
        Click("Button3");
        QCOMPARE(Text("Edit10"), QStringLiteral("15.12.2022 10:45:00"));
        QCOMPARE(Report()[5], QStringLiteral("Aktuelle Zeit: 01.01.2022 00:30:00"));
    }

    // A departure at 02:30 of the hour that comes twice (the second, winter
    // time) gives no notice during the first 02:30.
    void remindersWaitOnTheAbsoluteTimeLine() {
        SetGameClock(0, qor::RuleZone(kBerlin));
        SetNowAt(Utc("25.10.2099 00:00:00"));  // 02:00 summer time
        Start();
        PrepareMarch();  // 45 minutes
        Check("RadioButton1");
        // 03:15 winter time is 02:15 UTC. 45 minutes earlier is 01:30 UTC, the second 02:30 of the
        // night; the first was at 00:30 UTC.
        Set("Edit6", "25.10.2099 03:15:00");
        Click("Button2");
        QCOMPARE(Text("Edit8"), QStringLiteral("25.10.2099 02:30:00"));
        QSignalSpy spy(Reminders(), &ReminderTray::notified);
        const struct {
            const char *utc;
            QString text;  // empty: none
        } looks[] = {
            {"25.10.2099 00:29:00", ""},  // 02:29 summer time
            {"25.10.2099 00:30:00", ""},  // 02:30 summer time
            {"25.10.2099 01:28:59", ""},
            {"25.10.2099 01:29:00", "Abmarsch in 1 Minute"},
            {"25.10.2099 01:30:00", "Jetzt abmarschieren"},
        };
        for (const auto &look : looks) {
            SetNowAt(Utc(look.utc));
            Reminders()->Check();
            if (look.text.isEmpty()) {
                QVERIFY2(spy.isEmpty(), look.utc);
                continue;
            }
            QCOMPARE(spy.size(), 1);
            // takeFirst() empties the spy again, so the next look counts only its own notice.
            QCOMPARE(spy.takeFirst()[1].toString(),
                     look.text + "\nStart: 10:10, Ziel: 13:14\nAbmarsch: 25.10.2099 02:30:00");
        }
        // Once the departure itself has been announced, the reminder is used up.
        QCOMPARE(Reminders()->Pending().size(), 0u);
    }
};

QOR_WINDOW_TEST_MAIN(TestGameClock)
#include "tst_game_clock.moc"
