// The system's zone on POSIX systems: the C library's rules, by TZ.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/system_zone.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/tests/test_platform.h"
#include "runtime/zone_rules.h"

namespace qor {
namespace {

// Sets TZ for the test and puts the old value back after it.
class ZoneVariable {
  public:
    explicit ZoneVariable(const char *value) {
        if (const char *old = std::getenv("TZ")) old_ = old;
        test_platform::SetVariable("TZ", value);
        tzset();
    }
    ~ZoneVariable() {
        test_platform::SetVariable("TZ", old_ ? old_->c_str() : nullptr);
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

Instant Utc(const char *germanText) {
    return Instant{
        TimeLineMilliseconds(ReadDateTime(germanText, test_locales::GermanDottedSettings(), 2000))
            .value()};
}

// The system's zone gives the offsets of the zone TZ names, by its name in
// the zone database or by a rule, around each change and far from them.
TEST(PosixSystemZone, FollowsTheZoneThatTzNames) {
    const struct {
        const char *tz;
        const char *rule;
        bool inDatabase;
    } zones[] = {
        {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3", true},
        {"America/New_York", "EST5EDT,M3.2.0,M11.1.0", true},
        {"Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3", true},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", "AEST-10AEDT,M10.1.0,M4.1.0/3", false},
        {"Asia/Tokyo", "JST-9", true},
        {"UTC", "UTC0", true},
    };
    const char *moments[] = {
        "15.01.2099 12:00:00", "29.03.2099 00:59:59", "29.03.2099 01:00:00", "25.10.2099 00:59:59",
        "25.10.2099 01:00:00", "08.03.2099 07:00:00", "01.11.2099 06:00:00", "04.04.2099 15:59:59",
        "04.04.2099 16:00:00", "03.10.2099 16:00:00", "15.07.2030 12:00:00",
    };
    for (const auto &zone : zones) {
        const std::string file = std::string("/usr/share/zoneinfo/") + zone.tz;
        if (zone.inDatabase && !std::ifstream(file)) {
            ADD_FAILURE() << "the zone database lacks " << zone.tz;
            continue;
        }
        const ZoneVariable tz(zone.tz);
        const SharedZone system = SystemZone();
        const SharedZone rule = RuleZone(zone.rule);
        for (const char *moment : moments) {
            EXPECT_EQ(system->OffsetSecondsAt(Utc(moment)), rule->OffsetSecondsAt(Utc(moment)))
                << zone.tz << " at " << moment << " UTC";
        }
    }
}

// Between whole seconds, also before 1970,, the offset is that of the second
// the moment lies in.
TEST(PosixSystemZone, TakesTheSecondAMomentLiesIn) {
    const ZoneVariable tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const SharedZone system = SystemZone();
    EXPECT_EQ(system->OffsetSecondsAt(Instant{Utc("29.03.2099 01:00:00").ms - 1}), 3600);
    EXPECT_EQ(system->OffsetSecondsAt(Utc("29.03.2099 01:00:00")), 7200);
    EXPECT_EQ(system->OffsetSecondsAt(Instant{Utc("15.12.1955 12:00:00").ms - 1}), 3600);
}

}  // namespace
}  // namespace qor
