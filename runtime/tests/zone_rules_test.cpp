/*
 * Checks zones built from POSIX rule texts against moments worked out by hand: which offset holds,
 * which instant a typed local time means, where a real duration ends, and which texts are read at
 * all. Moments are written as German date texts and take two paths: as local time, resolved
 * through a zone, or as UTC, put on the time line with no zone applied. Results come back as
 * instants, offsets or text, and the tables compare more than one of these because a clock text
 * alone can't tell the two passes of a repeated hour apart. Most tests share zones from one cache,
 * which needs texts that can be read; the tests of reading and refusing go to the parser directly.
 */
#include "runtime/zone_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "runtime/datetime.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

// The zones of the tests by their rules, as the zone database has them for
// the years ahead.
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// The sign counts hours west of UTC, so 5 means -18000 seconds. With no time given the changes
// come at 02:00 local time: 07:00 UTC on 8 March 2099, 06:00 UTC on 1 November.
constexpr const char *kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Summer starts in October and ends in April, so it runs across New Year and January has the
// summer offset.
constexpr const char *kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
constexpr const char *kTokyo = "JST-9";

DateTime Local(const char *germanText) {
    return ReadDateTime(germanText, test_locales::GermanDottedSettings(), 2000);
}

// Shows the clock time without its offset, so 02:30 before and after Berlin's autumn change gives
// the same text.
std::string Text(DateTime value) {
    return DateTimeText(value, test_locales::GermanDottedSettings());
}

// The instant at which UTC shows the text.
Instant Utc(const char *germanText) {
    return Instant{TimeLineMilliseconds(Local(germanText)).value()};
}

// Builds each zone once and keeps it in a static map, so the reference stays valid after the call.
// The rule must be one that RuleZone reads, because the pointer is dereferenced without a check.
const ZoneRules &Zone(const char *rule) {
    static std::map<std::string, SharedZone> zones;
    // For a new rule the map inserts an empty pointer, which the next line fills through this
    // reference.
    SharedZone &zone = zones[rule];
    if (zone == nullptr) zone = RuleZone(rule);
    return *zone;
}

// Offsets around each change of 2099, the moments worked out with the zone
// database apart from this code: the second before and the second of the change.
struct OffsetCase {
    const char *zone;
    const char *utc;
    // Local time minus UTC, positive to the east: the opposite sign of the rule text, where
    // "CET-1" stands for 3600.
    int offsetSeconds;
};

// GoogleTest finds this by the argument's type and names the failing row with it; it has to stay
// in the namespace of OffsetCase.
void PrintTo(const OffsetCase &c, std::ostream *os) {
    *os << c.zone << " at " << c.utc << " UTC";
}

class Offsets : public testing::TestWithParam<OffsetCase> {};

TEST_P(Offsets, FollowTheRulesOfEachYear) {
    const OffsetCase &c = GetParam();
    // Must come before Zone, which would dereference the null pointer of a refused rule; ASSERT
    // leaves the test here.
    ASSERT_NE(RuleZone(c.zone), nullptr);
    EXPECT_EQ(Zone(c.zone).OffsetSecondsAt(Utc(c.utc)), c.offsetSeconds);
}

// Week 5 in a rule means the last one: March 2021 has four Sundays, the last on the 28th, so the
// 30th is already summer. The last Sydney row is still 2099 in UTC but 10:59:59 on 1 January 2100
// on the local clock.
INSTANTIATE_TEST_SUITE_P(Table, Offsets,
                         testing::Values(OffsetCase{kBerlin, "15.01.2099 12:00:00", 3600},
                                         OffsetCase{kBerlin, "29.03.2099 00:59:59", 3600},
                                         OffsetCase{kBerlin, "29.03.2099 01:00:00", 7200},
                                         OffsetCase{kBerlin, "25.10.2099 00:59:59", 7200},
                                         OffsetCase{kBerlin, "25.10.2099 01:00:00", 3600},
                                         OffsetCase{kBerlin, "30.03.2021 12:00:00", 7200},
                                         OffsetCase{kNewYork, "08.03.2099 06:59:59", -18000},
                                         OffsetCase{kNewYork, "08.03.2099 07:00:00", -14400},
                                         OffsetCase{kNewYork, "01.11.2099 05:59:59", -14400},
                                         OffsetCase{kNewYork, "01.11.2099 06:00:00", -18000},
                                         OffsetCase{kSydney, "15.01.2099 12:00:00", 39600},
                                         OffsetCase{kSydney, "04.04.2099 15:59:59", 39600},
                                         OffsetCase{kSydney, "04.04.2099 16:00:00", 36000},
                                         OffsetCase{kSydney, "03.10.2099 15:59:59", 36000},
                                         OffsetCase{kSydney, "03.10.2099 16:00:00", 39600},
                                         OffsetCase{kSydney, "31.12.2099 23:59:59", 39600},
                                         OffsetCase{kTokyo, "29.03.2099 01:00:00", 32400},
                                         OffsetCase{"UTC0", "25.10.2099 01:00:00", 0}));

// Local times as typed, read as points in time: once, in the hour that does
// not exist (the later reading, shown as the clock then shows it) and in the
// hour that comes twice (the first).
struct ResolveCase {
    const char *name;
    const char *zone;
    const char *local;
    const char *utc;    // the point in time read
    const char *shown;  // the local time at that point
    // Rows leave this out unless the local time falls into a gap or a repeated hour.
    LocalShowing showing = LocalShowing::Once;
};

void PrintTo(const ResolveCase &c, std::ostream *os) {
    *os << c.name;
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, ReadsEachLocalTimeByTheStatedRule) {
    const ResolveCase &c = GetParam();
    const ZonedTime zoned = ResolveLocal(Zone(c.zone), Local(c.local));
    EXPECT_EQ(InstantOf(zoned), Utc(c.utc));
    EXPECT_EQ(Text(zoned.local), c.shown);
    // The offset has to be the one in force at the instant found. For Berlin's skipped 02:30 the
    // reading uses 3600, giving 01:30 UTC, but the result carries 7200 and shows 03:30.
    EXPECT_EQ(zoned.offsetSeconds, Zone(c.zone).OffsetSecondsAt(Utc(c.utc)));
    // The point in time read shows the same local time.
    EXPECT_EQ(Text(ZonedAt(Zone(c.zone), Utc(c.utc)).local), c.shown);
    // Asks about the time as typed, not as resolved: 02:30 is skipped, though the 03:30 it turns
    // into is shown once.
    EXPECT_EQ(ShowingOf(Zone(c.zone), Local(c.local)), c.showing);
}

constexpr LocalShowing kSkipped = LocalShowing::Skipped;
constexpr LocalShowing kTwice = LocalShowing::Twice;

// The edges are half open. In Berlin's gap 02:00:00 is skipped but 03:00:00 is not, and both mean
// 01:00 UTC. In autumn 02:00:00 comes twice and 03:00:00 once; 02:30 could be 00:30 or 01:30 UTC,
// and the first is taken.
INSTANTIATE_TEST_SUITE_P(
    Table, Resolve,
    testing::Values(ResolveCase{"berlin_winter", kBerlin, "15.12.2099 10:00:00",
                                "15.12.2099 09:00:00", "15.12.2099 10:00:00"},
                    ResolveCase{"berlin_summer", kBerlin, "15.07.2099 10:00:00",
                                "15.07.2099 08:00:00", "15.07.2099 10:00:00"},
                    ResolveCase{"berlin_last_second_before_the_gap", kBerlin, "29.03.2099 01:59:59",
                                "29.03.2099 00:59:59", "29.03.2099 01:59:59"},
                    ResolveCase{"berlin_gap_start", kBerlin, "29.03.2099 02:00:00",
                                "29.03.2099 01:00:00", "29.03.2099 03:00:00", kSkipped},
                    ResolveCase{"berlin_gap", kBerlin, "29.03.2099 02:30:00", "29.03.2099 01:30:00",
                                "29.03.2099 03:30:00", kSkipped},
                    ResolveCase{"berlin_after_the_gap", kBerlin, "29.03.2099 03:00:00",
                                "29.03.2099 01:00:00", "29.03.2099 03:00:00"},
                    ResolveCase{"berlin_repeat_start_is_the_first", kBerlin, "25.10.2099 02:00:00",
                                "25.10.2099 00:00:00", "25.10.2099 02:00:00", kTwice},
                    ResolveCase{"berlin_repeat_is_the_first", kBerlin, "25.10.2099 02:30:00",
                                "25.10.2099 00:30:00", "25.10.2099 02:30:00", kTwice},
                    ResolveCase{"berlin_after_the_repeat", kBerlin, "25.10.2099 03:00:00",
                                "25.10.2099 02:00:00", "25.10.2099 03:00:00"},
                    ResolveCase{"new_york_gap", kNewYork, "08.03.2099 02:30:00",
                                "08.03.2099 07:30:00", "08.03.2099 03:30:00", kSkipped},
                    ResolveCase{"new_york_repeat", kNewYork, "01.11.2099 01:30:00",
                                "01.11.2099 05:30:00", "01.11.2099 01:30:00", kTwice},
                    ResolveCase{"sydney_gap_in_october", kSydney, "04.10.2099 02:30:00",
                                "03.10.2099 16:30:00", "04.10.2099 03:30:00", kSkipped},
                    ResolveCase{"sydney_repeat_in_april", kSydney, "05.04.2099 02:30:00",
                                "04.04.2099 15:30:00", "05.04.2099 02:30:00", kTwice},
                    ResolveCase{"sydney_summer_at_new_year", kSydney, "01.01.2100 00:30:00",
                                "31.12.2099 13:30:00", "01.01.2100 00:30:00"},
                    ResolveCase{"tokyo", kTokyo, "29.03.2099 02:30:00", "28.03.2099 17:30:00",
                                "29.03.2099 02:30:00"}));

// Twelve hours on the absolute time line, either way, from a local time
// typed, as the clock shows the other end.
struct MoveCase {
    const char *name;
    const char *zone;
    const char *from;
    double hours;  // positive: later
    const char *to;
};

void PrintTo(const MoveCase &c, std::ostream *os) {
    *os << c.name;
}

class RealDuration : public testing::TestWithParam<MoveCase> {};

TEST_P(RealDuration, PassesOnTheAbsoluteTimeLine) {
    const MoveCase &c = GetParam();
    const ZoneRules &zone = Zone(c.zone);
    const ZonedTime from = ResolveLocal(zone, Local(c.from));
    // The duration is passed in days and without sign; the sign of hours only picks the function,
    // so -12 becomes 0.5 to subtract.
    const DateTime days = (c.hours < 0 ? -c.hours : c.hours) / 24.0;
    const ZonedTime to =
        c.hours < 0 ? SubtractRealDuration(zone, from, days) : AddRealDuration(zone, from, days);
    EXPECT_EQ(Text(to.local), c.to);
    // The instants lie exactly the duration apart.
    EXPECT_EQ(InstantOf(to)->ms - InstantOf(from)->ms,
              static_cast<std::int64_t>(c.hours * 3'600'000));
}

// Back over spring, 08:00 in Berlin is 06:00 UTC; twelve hours earlier is 18:00 UTC, shown as
// 19:00 in winter time. From the repeated 02:30 one hour on shows 02:30 again, so there only the
// comparison of instants proves that time has passed.
INSTANTIATE_TEST_SUITE_P(
    Table, RealDuration,
    testing::Values(
        MoveCase{"berlin_back_over_spring", kBerlin, "29.03.2099 08:00:00", -12,
                 "28.03.2099 19:00:00"},
        MoveCase{"berlin_back_over_autumn", kBerlin, "25.10.2099 08:00:00", -12,
                 "24.10.2099 21:00:00"},
        MoveCase{"berlin_on_over_spring", kBerlin, "28.03.2099 20:00:00", 12,
                 "29.03.2099 09:00:00"},
        MoveCase{"berlin_on_over_autumn", kBerlin, "24.10.2099 20:00:00", 12,
                 "25.10.2099 07:00:00"},
        MoveCase{"berlin_on_from_the_gap", kBerlin, "29.03.2099 02:30:00", 1,
                 "29.03.2099 04:30:00"},
        MoveCase{"berlin_into_the_second_hour", kBerlin, "25.10.2099 02:30:00", 1,
                 "25.10.2099 02:30:00"},
        MoveCase{"berlin_winter_day", kBerlin, "15.12.2099 08:00:00", -12, "14.12.2099 20:00:00"},
        MoveCase{"new_york_on_over_spring", kNewYork, "07.03.2099 20:00:00", 12,
                 "08.03.2099 09:00:00"},
        MoveCase{"new_york_back_over_autumn", kNewYork, "01.11.2099 08:00:00", -12,
                 "31.10.2099 21:00:00"},
        MoveCase{"sydney_on_over_october", kSydney, "03.10.2099 20:00:00", 12,
                 "04.10.2099 09:00:00"},
        MoveCase{"sydney_on_over_april", kSydney, "04.04.2099 20:00:00", 12, "05.04.2099 07:00:00"},
        MoveCase{"sydney_back_over_april", kSydney, "05.04.2099 08:00:00", -12,
                 "04.04.2099 21:00:00"},
        MoveCase{"tokyo_has_no_change", kTokyo, "29.03.2099 08:00:00", -12,
                 "28.03.2099 20:00:00"}));

// Where the offset is the same at both ends, the arithmetic is that of
// AddDuration and SubtractDuration, to the last bit, before the epoch too.
TEST(RealDuration, WithoutAChangeIsPlainDurationArithmetic) {
    const DateTime values[] = {45000.5, 46371.416666666664, -1.0 - 10.0 / 24.0, -637163.25, 0.0};
    // 1/32 of a day is exact in binary, while 1/3 and 12345.678 are not, so a different order of
    // rounding would show in the exact comparisons below.
    const DateTime durations[] = {0.03125, 1.0 / 3.0, 12345.678, 0.0};
    // Tokyo adds a fixed offset that is not zero: taking it off and putting it back must leave no
    // rounding in the local value.
    for (const char *rule : {"UTC0", kTokyo}) {
        const ZoneRules &zone = Zone(rule);
        for (const DateTime value : values) {
            const ZonedTime from = ResolveLocal(zone, value);
            // The sums below start from this value, so it must come through ResolveLocal
            // unchanged.
            ASSERT_EQ(from.local, value) << rule << " " << value;
            for (const DateTime duration : durations) {
                EXPECT_EQ(AddRealDuration(zone, from, duration).local, AddDuration(value, duration))
                    << rule << " " << value << " " << duration;
                EXPECT_EQ(SubtractRealDuration(zone, from, duration).local,
                          SubtractDuration(value, duration))
                    << rule << " " << value << " " << duration;
            }
        }
    }
    // The fraction is finer than a millisecond, so a local value rebuilt from whole milliseconds
    // would fail here.
    EXPECT_EQ(ResolveLocal(ZoneWithoutChanges(), 45000.123456789).local, 45000.123456789);
}

TEST(IsLaterInTime, ComparesPointsInTimeAcrossAChange) {
    const ZoneRules &zone = Zone(kBerlin);
    // 02:30 of the second hour (winter time) lies after 02:45 of the first.
    const ZonedTime firstQuarterTo = ResolveLocal(zone, Local("25.10.2099 02:45:00"));
    // Built from UTC because ResolveLocal would take 02:30 as the first pass, 00:30 UTC. This one
    // is 01:30 UTC, 45 minutes after the other's 00:45, though its clock shows 15 minutes less.
    const ZonedTime secondHalf = ZonedAt(zone, Utc("25.10.2099 01:30:00"));
    EXPECT_EQ(Text(secondHalf.local), "25.10.2099 02:30:00");
    EXPECT_TRUE(IsLaterInTime(secondHalf, firstQuarterTo));
    EXPECT_FALSE(IsLaterInTime(firstQuarterTo, secondHalf));
    // The comparison is strict: a moment is not later than itself.
    EXPECT_FALSE(IsLaterInTime(secondHalf, secondHalf));
}

TEST(RuleZone, ReadsPosixRulesAndRefusesOtherTexts) {
    struct Case {
        const char *text;
        bool read;
    };
    // Unquoted names need three letters, and an offset must follow; names in angle brackets may
    // hold digits and signs. Summer time may come without dates, but a start without an end is
    // refused, as are month 13, week 6, weekday 7 and a trailing space. Hour 25 is read as the
    // time of a change but not as an offset.
    const Case cases[] = {
        {"UTC0", true},
        {"JST-9", true},
        {"<+0330>-3:30", true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", true},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", true},
        {"EST5EDT", true},
        {"XYZ3ABC,J60/1,300/25", true},
        {"NZST-12NZDT-13,M9.5.0,M4.1.0/3", true},
        {"", false},
        {"UT0", false},
        {"U0", false},
        {"Europe/Berlin", false},
        {"CET", false},
        {"CET-1CEST,M3.5.0", false},
        {"CET-1CEST,M13.5.0,M10.5.0", false},
        {"CET-1CEST,M3.6.0,M10.5.0", false},
        {"CET-1CEST,M3.5.7,M10.5.0", false},
        {"CET-1CEST,M3.5.0,M10.5.0/3 ", false},
        {"CET-25", false},
    };
    // Calls RuleZone itself, since Zone can't be used for texts that give null.
    for (const Case &c : cases) EXPECT_EQ(RuleZone(c.text) != nullptr, c.read) << c.text;
}

TEST(RuleZone, ReadsOffsetsDaysAndTimesOfTheOtherForms) {
    // Summer an hour ahead of -3:30 by default; from day 60 without the leap
    // day (1 March) at 01:00 to day 300 counted from 0 (28 October in 2099) at 25:00.
    const SharedZone zone = RuleZone("<-0330>3:30<-0230>,J60/1,300/25");
    ASSERT_NE(zone, nullptr);
    // The start is at 01:00 by the standard clock, 3:30 behind UTC, hence 04:30 UTC.
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("01.03.2099 04:29:59")), -12600);
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("01.03.2099 04:30:00")), -9000);
    // 25:00 on 28 October is 01:00 on the 29th, read by the summer clock in force until then: 2:30
    // behind UTC makes 03:30 UTC.
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("29.10.2099 03:29:59")), -9000);
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("29.10.2099 03:30:00")), -12600);
    // In a leap year J60 is still 1 March.
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("01.03.2096 04:30:00")), -9000);
    // Day 60 with the leap day counted would be 29 February, and summer would already hold at this
    // moment.
    EXPECT_EQ(zone->OffsetSecondsAt(Utc("29.02.2096 12:00:00")), -12600);
}

}  // namespace
}  // namespace qor
