// The zones the system knows by name, through Qt.
#include <QCoreApplication>
#include <QtTest>
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/datetime.h"
#include "runtime/failure.h"
#include "runtime/qt/named_zone.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/zone_rules.h"

namespace {

// Turns a date and time in German notation into an instant. The text names no zone and no offset
// is applied, so the callers below write their moments in UTC.
qor::Instant Utc(const char *germanText) {
    return qor::Instant{
        qor::TimeLineMilliseconds(
            qor::ReadDateTime(germanText, qor::test_locales::GermanDottedSettings(), 2000))
            .value()};
}

}  // namespace

// Compares the system's zones with rules written out by hand, so the expected offsets do not come
// from the same source as the tested ones.
class NamedZoneTest : public QObject {
    Q_OBJECT

  private slots:
    void theSystemKnowsTheZonesOfTheGame() {
        const std::vector<std::string> names = qor::KnownZoneNames();
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        QVERIFY(std::adjacent_find(names.begin(), names.end()) == names.end());
        for (const char *name :
             {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Tokyo"}) {
            // binary_search relies on the order checked above; the name is passed as the message,
            // so a failure tells which zone is absent.
            QVERIFY2(std::binary_search(names.begin(), names.end(), name), name);
        }
    }

    // A named zone gives the same offsets as its rule, around each change.
    void aNamedZoneFollowsItsRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rule");
        // In this notation the sign counts westwards, so CET-1 is one hour ahead of UTC. M3.5.0 is
        // the last Sunday of March, and /3 puts the change back at 3 o'clock local time.
        QTest::newRow("Europe/Berlin") << "Europe/Berlin"
                                       << "CET-1CEST,M3.5.0,M10.5.0/3";
        QTest::newRow("America/New_York") << "America/New_York"
                                          << "EST5EDT,M3.2.0,M11.1.0";
        QTest::newRow("Australia/Sydney") << "Australia/Sydney"
                                          << "AEST-10AEDT,M10.1.0,M4.1.0/3";
        QTest::newRow("Asia/Tokyo") << "Asia/Tokyo"
                                    << "JST-9";
    }
    void aNamedZoneFollowsItsRules() {
        QFETCH(QString, name);
        QFETCH(QString, rule);
        const qor::SharedZone named = qor::NamedZone(name.toStdString());
        const qor::SharedZone byRule = qor::RuleZone(rule.toStdString());
        QVERIFY(named != nullptr);
        // Each zone is asked at every moment, including those of the others' changes. Berlin
        // changes on 31.03.2030 at 01:00 UTC: one second before, both sides must give 3600, and
        // from then on 7200.
        for (const char *moment :
             {"15.01.2030 12:00:00", "31.03.2030 00:59:59", "31.03.2030 01:00:00",
              "27.10.2030 00:59:59", "27.10.2030 01:00:00", "10.03.2030 07:00:00",
              "03.11.2030 06:00:00", "06.04.2030 15:59:59", "06.04.2030 16:00:00",
              "05.10.2030 16:00:00", "15.07.2030 12:00:00"}) {
            QCOMPARE(named->OffsetSecondsAt(Utc(moment)), byRule->OffsetSecondsAt(Utc(moment)));
        }
    }

    void aSettingNamesItsZone() {
        QVERIFY(qor::NamedZone("Nirgendwo/Stadt") == nullptr);
        QVERIFY(qor::NamedZone("") == nullptr);
        // An empty name is a valid setting here, although NamedZone gives nullptr for it.
        QVERIFY(qor::ZoneOfSetting({0, ""}) != nullptr);
        QCOMPARE(qor::ZoneOfSetting({0, "Asia/Tokyo"})->OffsetSecondsAt(Utc("15.07.2030 00:00:00")),
                 9 * 3600);
        try {
            qor::ZoneOfSetting({0, "Nirgendwo/Stadt"});
            QFAIL("no failure");
        } catch (const qor::Failure &failure) {
            QCOMPARE(QString::fromUtf8(failure.what()), "Unbekannte Zeitzone: Nirgendwo/Stadt");
        }
    }
};

// Zones need no window, so this program runs without a display.
QTEST_GUILESS_MAIN(NamedZoneTest)
#include "tst_named_zone.moc"
