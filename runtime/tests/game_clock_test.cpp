/*
 * Checks how a clock lead, the signed distance in milliseconds between the game's time and the
 * computer's, is read, written, stored, worked out from typed time and applied by a running clock.
 * The helpers turn German date text into absolute instants and failures into comparable messages,
 * so the cases can be plain tables. Time sources are lambdas over local variables, which lets a
 * test move the computer's clock by assignment; the results do not depend on the machine's real
 * clock or zone.
 */
#include "runtime/game_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/failure.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

// POSIX notation counts west of Greenwich as positive, so CET-1 is UTC+1. Summer time runs from
// the last Sunday in March to the last Sunday in October.
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

LocaleSettings German() {
    return test_locales::GermanDottedSettings();
}

// No zone is applied, so the text is taken as UTC. Text without a place on the time line makes
// value() throw.
Instant Utc(const char *germanText) {
    return Instant{TimeLineMilliseconds(ReadDateTime(germanText, German(), 2000)).value()};
}

std::string FailureOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const Failure &failure) {
        return failure.what();
    }
    // Differs from the messages expected here, so an action that does not throw fails its
    // comparison. Exceptions other than Failure pass through.
    return "no failure";
}

TEST(ClockLead, ReadsSignedSecondsInTheLocalesForm) {
    const struct {
        const char *text;
        std::int64_t ms;
    } cases[] = {
        {"0", 0},           {"2", 2000},
        {"-1,5", -1500},    {"+0,25", 250},
        {" 3 ", 3000},      {"3600", 3'600'000},
        {"1,0004", 1000},   {"-0,0006", -1},
        {"1e3", 1'000'000}, {"31622400", 31'622'400'000},
    };
    // Leads are rounded to the nearest millisecond, not cut off: -0,0006 s is -0.6 ms and gives
    // -1.
    for (const auto &c : cases) EXPECT_EQ(ReadClockLead(c.text, German()), c.ms) << c.text;
    // The limit is 366 days, 366 * 86,400 = 31,622,400 s: exactly that is accepted above, one
    // millisecond more is refused.
    for (const char *bad : {"", "abc", "1.5", "2 s", "31622400,001", "-31622401", "1e400"}) {
        EXPECT_EQ(FailureOf([&] { ReadClockLead(bad, German()); }),
                  "'" + std::string(bad) + "' ist kein gültiger Gleitkommawert")
            << bad;
    }
    EXPECT_EQ(ReadClockLead("-1.5", test_locales::UsSettings()), -1500);
}

TEST(ClockLead, IsWrittenAsItIsRead) {
    for (const std::int64_t ms : {0LL, 2000LL, -1500LL, 250LL, 3'600'000LL, -1LL}) {
        const std::string text = ClockLeadText(ms, German());
        EXPECT_EQ(ReadClockLead(text, German()), ms) << text;
    }
    EXPECT_EQ(ClockLeadText(0, German()), "0");
    EXPECT_EQ(ClockLeadText(-1500, German()), "-1,5");
    EXPECT_EQ(ClockLeadText(3'600'000, German()), "3600");
}

TEST(ClockSetting, IsKeptInTheSectionUhr) {
    // An empty zone name is stored as Systemzeit and read back as empty, which the round trip
    // below relies on. The file has a decimal point whatever the locale.
    EXPECT_EQ(ClockSettingText({}), "[Uhr]\r\nVersatz=0\r\nZone=Systemzeit\r\n");
    EXPECT_EQ(ClockSettingText({-1500, "Europe/Berlin"}),
              "[Uhr]\r\nVersatz=-1.5\r\nZone=Europe/Berlin\r\n");
    for (const ClockSetting &setting : {ClockSetting{}, ClockSetting{2000, "America/New_York"},
                                        ClockSetting{-1500, "Europe/Berlin"}}) {
        EXPECT_EQ(ReadClockSetting(ClockSettingText(setting)), setting);
    }
}

TEST(ClockSetting, ReadsTheSectionAmongOthers) {
    const struct {
        const char *name;
        const char *file;
        ClockSetting setting;
    } cases[] = {
        {"empty", "", {}},
        {"no section", "Versatz=5\nZone=Asia/Tokyo\n", {}},
        {"other section", "[Plan]\nVersatz=5\n", {}},
        {"among others",
         "[Plan]\r\nZone=X\r\n[Uhr]\r\nVersatz=2\r\nZone=Asia/Tokyo\r\n[Rest]\r\nVersatz=9\r\n",
         {2000, "Asia/Tokyo"}},
        {"case and blanks",
         " [ uhr ] \n versatz = -1,5 \nZONE= Europe/Berlin\n",
         {-1500, "Europe/Berlin"}},
        {"system zone", "[Uhr]\nZone=systemzeit\n", {}},
        {"last key wins", "[Uhr]\nVersatz=1\nVersatz=2\n", {2000, ""}},
        {"only a lead", "[Uhr]\nVersatz=0.5", {500, ""}},
        {"unknown keys and lines", "[Uhr]\nFarbe=rot\nkein Schlüssel\nZone=UTC\n", {0, "UTC"}},
    };
    for (const auto &c : cases) EXPECT_EQ(ReadClockSetting(c.file), c.setting) << c.name;
    // Unknown keys and lines are skipped, but a bad value under a known key fails.
    EXPECT_EQ(FailureOf([] { ReadClockSetting("[Uhr]\nVersatz=zwei\n"); }),
              "'zwei' ist kein gültiger Gleitkommawert");
}

// The user types what the game shows at the moment of Enter; the lead is that
// less the computer's clock at the moment, in whole seconds.
TEST(LeadFromTypedGameTime, IsTheTypedTimeLessTheComputersInWholeSeconds) {
    const SharedZone berlin = RuleZone(kBerlin);
    const struct {
        const char *name;
        const char *computerUtc;
        const char *typed;
        std::int64_t leadMs;
    } cases[] = {
        // 15.12.2026: Berlin is UTC+1.
        {"ahead", "15.12.2026 13:06:07,400", "14:06:09", 2000},
        {"ahead rounds up", "15.12.2026 13:06:07,400", "14:06:10", 3000},
        {"behind", "15.12.2026 13:06:07,400", "14:06:05", -2000},
        {"half a second rounds away", "15.12.2026 13:06:07,500", "14:06:05", -3000},
        {"same", "15.12.2026 13:06:07,000", "14:06:07", 0},
        {"with a date", "15.12.2026 13:06:07,000", "15.12.2026 15:06:07", 3'600'000},
        {"tomorrow after midnight", "15.12.2026 22:59:58,000", "00:00:01", 3000},
        {"yesterday before midnight", "15.12.2026 23:00:01,000", "23:59:58", -3000},
        {"summer time", "15.07.2026 12:00:00,000", "14:00:01", 1000},
        {"a server in another zone", "15.12.2026 13:06:07,000", "13:06:07", -3'600'000},
    };
    for (const auto &c : cases) {
        // For "ahead", 13:06:07.4 UTC is 14:06:07.4 in Berlin; 14:06:09 is 1.6 s later, rounded to
        // 2000. A time without a date takes the day that puts it nearest: 00:00:01 typed at
        // 23:59:58 means 3 s ahead, not almost a day behind.
        EXPECT_EQ(LeadFromTypedGameTime(c.typed, German(), *berlin, Utc(c.computerUtc)), c.leadMs)
            << c.name;
    }
    EXPECT_EQ(FailureOf([&] {
                  LeadFromTypedGameTime("14:61", German(), *berlin, Utc("15.12.2026 13:00:00"));
              }),
              "'14:61' ist kein gültiger Datums- und Zeitwert");
    // The date is well formed, but a lead of 731 days is beyond the limit, hence the number
    // message.
    EXPECT_EQ(FailureOf([&] {
                  LeadFromTypedGameTime("15.12.2028 14:00", German(), *berlin,
                                        Utc("15.12.2026 13:00:00"));
              }),
              "'15.12.2028 14:00' ist kein gültiger Gleitkommawert");
}

TEST(GameClock, IsTheComputersClockPlusTheLeadInTheGamesZone) {
    Instant computer = Utc("28.03.2099 23:30:00");
    // The lambda holds a reference, so assigning to computer moves this clock and its copy alike.
    GameClock clock([&computer] { return computer; }, 3'600'000, RuleZone(kBerlin));
    const GameClock copy = clock;
    EXPECT_EQ(clock.NowInstant(), Utc("29.03.2099 00:30:00"));
    EXPECT_EQ(DateTimeText(clock.LocalNow(), German()), "29.03.2099 01:30:00");
    computer = Utc("29.03.2099 00:30:00");  // the clock is put forward meanwhile
    // 00:30 UTC plus the hour's lead is 01:30 UTC, past the change at 01:00 UTC, so the offset is
    // now two hours.
    EXPECT_EQ(DateTimeText(copy.LocalNow(), German()), "29.03.2099 03:30:00");
    EXPECT_EQ(copy.Now().offsetSeconds, 7200);
    // A copy follows the setting of the clock it was copied from.
    clock.Set(-1500, FixedZone(9 * 3600));
    EXPECT_EQ(copy.LeadMs(), -1500);
    EXPECT_EQ(copy.NowInstant(), Instant{Utc("29.03.2099 00:30:00").ms - 1500});
    // 00:29:58.5 UTC plus nine hours; the text drops the half second.
    EXPECT_EQ(DateTimeText(copy.LocalNow(), German()), "29.03.2099 09:29:58");
}

TEST(GameClock, OfLocalTimesShowsTheLocalTimesAsTheyAre) {
    DateTime now = 45000.5;
    const GameClock clock = GameClock::OfLocalTimes([&now] { return now; });
    // Compared exactly: day numbers with fractions must come back unchanged, also negative ones,
    // before 30.12.1899.
    EXPECT_EQ(clock.LocalNow(), 45000.5);
    now = -1.25;
    EXPECT_EQ(clock.LocalNow(), -1.25);
    EXPECT_EQ(clock.Now().offsetSeconds, 0);
}

}  // namespace
}  // namespace qor
