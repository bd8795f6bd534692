/*
 * Checks the list of departure reminders, which knows no clock of its own: each call is told the
 * time now. Add or Keep takes a departure, and each later call of Due returns the notices that
 * have fallen due, a warning one minute before and a call at the departure, after which the
 * reminder is gone. Because Due changes that state, the order of looks matters, and the tests play
 * sequences of clock readings, some running backwards. The later tests cover the texts and the
 * variants that count in instants instead of local times.
 */
#include "calc/reminders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runtime/tests/locale_test_support.h"
#include "runtime/zone_rules.h"

namespace qor {
namespace {

// 15 December 2026, 10:00:00 (day number worked out apart from the code).
constexpr DateTime kBase = 46371.0 + 10.0 / 24.0;

// DateTime counts days, so this is the fraction of a day that one millisecond takes.
constexpr DateTime kMillisecond = 1.0 / 86'400'000.0;

// The moment the given number of seconds after kBase, or after another base.
DateTime At(double seconds, DateTime base = kBase) {
    // Plain addition would go wrong before the epoch. The value -1.4167 is 10:00 on 29.12.1899;
    // adding an hour, 0.0417, gives -1.375, which reads as 09:00 and not 11:00.
    return AddDuration(base, seconds / 86400.0);
}

// Bases before the epoch, where the stored value runs against the clock
// within its day: 29.12.1899 10:00, 29.12.1899 23:55 (the moments cross into
// 30.12.1899) and 3.7.155 10:00.
constexpr DateTime kBases[] = {kBase, -1.0 - 10.0 / 24.0, -1.0 - (23.0 * 60 + 55) / 1440.0,
                               -637163.0 - 10.0 / 24.0};

LocaleSettings German() {
    return test_locales::GermanDottedSettings();
}

using Names_ = std::vector<std::string>;

// "1min <target>" or "jetzt <target>" for each notice.
std::vector<std::string> Names(const std::vector<ReminderNotice> &notices) {
    // Keeps the order of the notices, so comparing the result also checks the order in which Due
    // gives them.
    std::vector<std::string> names;
    for (const ReminderNotice &notice : notices) {
        names.push_back((notice.moment == ReminderMoment::OneMinuteBefore ? "1min " : "jetzt ") +
                        notice.reminder.target);
    }
    return names;
}

std::vector<std::string> Targets(const std::vector<Reminder> &reminders) {
    std::vector<std::string> targets;
    for (const Reminder &reminder : reminders) targets.push_back(reminder.target);
    return targets;
}

struct Added {
    std::string target;
    // May be fractional; At turns it into a DateTime from whichever base the test is using.
    double departure;  // seconds after kBase
};
struct Check {
    double now;  // seconds after kBase
    Names_ notices;
};
// The checks run in order on one list of reminders, and each depends on what the looks before it
// have already given out.
struct Scenario {
    const char *what;
    std::vector<Added> added;  // all at kBase
    std::vector<Check> checks;
    // Targets still waiting after the last check, soonest departure first. A reminder that has
    // given just its warning is still among them.
    Names_ pendingAtEnd;
};

TEST(DepartureReminders, WhichNoticesAreDueWhen) {
    // Both moments include their limit: a departure at 600 warns at 540 and not at 539.999. A look
    // that comes after both moments gives the departure notice alone, since a warning would be of
    // no use by then. A departure 30 seconds away has its warning moment before it was added, so
    // it gives no warning. Once given, a notice does not come again when the clock is put back.
    const Scenario scenarios[] = {
        {"on time",
         {{"A", 600}},
         {{0, {}},
          {539.999, {}},
          {540, {"1min A"}},
          {541, {}},
          {599.999, {}},
          {600, {"jetzt A"}},
          {601, {}}},
         {}},
        {"a late look still gives each notice",
         {{"A", 600}},
         {{570, {"1min A"}}, {605, {"jetzt A"}}},
         {}},
        {"clock jumps forward past both moments: the departure notice only",
         {{"A", 600}},
         {{10, {}}, {3600, {"jetzt A"}}, {3601, {}}},
         {}},
        {"clock put back before any notice: they wait for the clock",
         {{"A", 600}},
         {{300, {}}, {-3600, {}}, {540, {"1min A"}}, {600, {"jetzt A"}}},
         {}},
        {"clock put back after the warning: no second warning",
         {{"A", 600}},
         {{545, {"1min A"}}, {100, {}}, {545, {}}, {599, {}}, {600, {"jetzt A"}}},
         {}},
        {"clock put back after the departure: the reminder is done",
         {{"A", 600}},
         {{600, {"jetzt A"}}, {0, {}}, {540, {}}, {600, {}}},
         {}},
        {"clock put back from between the moments to before both",
         {{"A", 600}},
         {{570, {"1min A"}}, {-86400, {}}},
         {"A"}},
        {"departure less than a minute away: no warning",
         {{"A", 30}},
         {{0, {}}, {29, {}}, {30, {"jetzt A"}}},
         {}},
        {"several due at one look: soonest first",
         {{"A", 600}, {"B", 300}, {"C", 7200}},
         {{1000, {"jetzt B", "jetzt A"}}, {7140, {"1min C"}}},
         {"C"}},
        {"interleaved moments",
         {{"A", 600}, {"B", 620}},
         {{540, {"1min A"}}, {560, {"1min B"}}, {600, {"jetzt A"}}, {610, {}}, {620, {"jetzt B"}}},
         {}},
        {"warned and unwarned together",
         {{"A", 600}, {"B", 100}},
         {{590, {"jetzt B", "1min A"}}},
         {"A"}},
    };
    for (const DateTime base : kBases) {
        for (const Scenario &s : scenarios) {
            // A new list for each base and scenario, so nothing given out earlier carries over.
            DepartureReminders reminders;
            for (const Added &added : s.added) {
                ASSERT_TRUE(reminders.Add("1:1", added.target, At(added.departure, base), base))
                    << s.what << ", base " << base;
            }
            for (const Check &check : s.checks) {
                // Due is called once per check; a second call at the same time would find the
                // notices already given.
                EXPECT_EQ(Names(reminders.Due(At(check.now, base))), check.notices)
                    << s.what << ", at " << check.now << " s after " << base;
            }
            EXPECT_EQ(Targets(reminders.Pending()), s.pendingAtEnd) << s.what << ", base " << base;
        }
    }
}

// Looking once a second, as the window does, gives every notice exactly once
// and at its second, for departures at any millisecond.
TEST(DepartureReminders, LookingEverySecondMissesNothingAndRepeatsNothing) {
    DepartureReminders reminders;
    // Whole and fractional seconds, so that moments fall both on a look and between two looks.
    const double departures[] = {61.0, 61.5, 62.999, 75.25, 120.0, 121.001};
    for (std::size_t i = 0; i < std::size(departures); ++i) {
        ASSERT_TRUE(reminders.Add("1:1", std::to_string(i), At(departures[i]), kBase));
    }
    std::vector<std::pair<int, std::string>> seen;  // second of the look, notice
    // Runs well past the last departure at 121.001, which the look at second 122 picks up.
    for (int second = 0; second <= 200; ++second) {
        for (const std::string &name : Names(reminders.Due(At(second)))) {
            seen.emplace_back(second, name);
        }
    }
    std::vector<std::pair<int, std::string>> expected;
    for (std::size_t i = 0; i < std::size(departures); ++i) {
        // A moment between two looks is seen at the next whole second: the departure at 62.999
        // warns at 2.999, seen at 3, and calls at 63.
        const int warning = static_cast<int>(std::ceil(departures[i] - 60));
        const int departure = static_cast<int>(std::ceil(departures[i]));
        expected.emplace_back(warning, "1min " + std::to_string(i));
        expected.emplace_back(departure, "jetzt " + std::to_string(i));
    }
    // Sorting by the second alone leaves notices of one look in the order of their departures, as
    // Due gives them. At second 62 the departure of 1, due at 61.5, comes before the warning of 5,
    // due at 61.001, because 1 departs first.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(reminders.Empty());
}

TEST(DepartureReminders, MillisecondsUntilTheNextNotice) {
    for (const DateTime base : kBases) {
        DepartureReminders reminders;
        EXPECT_EQ(reminders.MillisecondsUntilNext(base), std::nullopt);
        ASSERT_TRUE(reminders.Add("1:1", "A", At(600, base), base)) << base;
        ASSERT_TRUE(reminders.Add("1:1", "B", At(900.25, base), base)) << base;
        // The next notice is A's warning at 600 - 60 = 540 seconds.
        EXPECT_EQ(reminders.MillisecondsUntilNext(base), 540'000) << base;
        EXPECT_EQ(reminders.MillisecondsUntilNext(At(0.5, base)), 539'500) << base;
        EXPECT_EQ(TimeLineMilliseconds(reminders.NextDeadline().value()),
                  TimeLineMilliseconds(At(540, base)))
            << base;
        // This gives A's departure notice and finishes A, so B's warning at 840.25 is next, 240.25
        // seconds on.
        reminders.Due(At(600, base));
        EXPECT_EQ(reminders.MillisecondsUntilNext(At(600, base)), 240'250) << base;
        // With the warning given, what remains is B's departure at 900.25, which is 50.25 seconds
        // after 850.
        reminders.Due(At(840.25, base));
        EXPECT_EQ(reminders.MillisecondsUntilNext(At(850, base)), 50'250) << base;
        // B is still waiting here; a time that is not a number gives no result instead of a
        // meaningless wait.
        EXPECT_EQ(reminders.MillisecondsUntilNext(NAN), std::nullopt);
    }
}

TEST(DepartureReminders, AddKeepsFutureDeparturesOnce) {
    // Each case is added beside one reminder, 1:1 to 9:9 at 600.2. Two departures count as the
    // same if start, target and shown second agree: 600 and 600.999 both fall into second 600,
    // while 601 is a new one. The departure must lie after the time now, so one at exactly 10 is
    // refused and one a millisecond later is taken.
    const struct {
        const char *what;
        std::string start;
        std::string target;
        double departure;  // seconds after kBase; the clock reads kBase + 10 s
        bool added;
    } cases[] = {
        {"past departure", "1:1", "2:2", 5, false},
        {"departure now", "1:1", "2:2", 10, false},
        {"a millisecond ahead", "1:1", "2:2", 10.001, true},
        {"same start, target and departure", "1:1", "9:9", 600, false},
        {"same second as shown", "1:1", "9:9", 600.999, false},
        {"next second", "1:1", "9:9", 601, true},
        {"other start", "1:2", "9:9", 600, true},
        {"other target", "1:1", "9:8", 600, true},
        {"not a number", "1:1", "2:2", NAN, false},
    };
    for (const auto &c : cases) {
        DepartureReminders reminders;
        ASSERT_TRUE(reminders.Add("1:1", "9:9", At(600.2), At(10)));
        EXPECT_EQ(reminders.Add(c.start, c.target, At(c.departure), At(10)), c.added) << c.what;
        // A refused reminder must leave the list as it was, with the first one alone.
        EXPECT_EQ(reminders.Pending().size(), c.added ? 2u : 1u) << c.what;
    }
}

TEST(DepartureReminders, PendingSoonestFirstAndRemoval) {
    DepartureReminders reminders;
    EXPECT_TRUE(reminders.Empty());
    EXPECT_EQ(reminders.NextDeadline(), std::nullopt);
    ASSERT_TRUE(reminders.Add("1:1", "late", At(900), kBase));
    ASSERT_TRUE(reminders.Add("1:1", "early", At(300), kBase));
    ASSERT_TRUE(reminders.Add("1:1", "middle", At(600), kBase));
    // Has the same departure as "middle", so the two must stay in the order they were added.
    ASSERT_TRUE(reminders.Add("1:1", "middle too", At(600), kBase));
    const std::vector<Reminder> pending = reminders.Pending();
    EXPECT_EQ(Targets(pending), (Names_{"early", "middle", "middle too", "late"}));
    EXPECT_EQ(pending[0].start, "1:1");
    // Compared exactly, as the departure is kept just as it was given.
    EXPECT_EQ(pending[0].departure, At(300));
    // A deadline is calculated in fractions of a day, so it is compared within a tenth of a
    // millisecond.
    EXPECT_NEAR(reminders.NextDeadline().value(), At(240), kMillisecond / 10);

    EXPECT_TRUE(reminders.Remove(pending[1].id));
    // The result says whether the id was still waiting, so removing it again gives false.
    EXPECT_FALSE(reminders.Remove(pending[1].id));
    EXPECT_EQ(Targets(reminders.Pending()), (Names_{"early", "middle too", "late"}));

    // A removed reminder gives no notice; the warned one waits for its departure.
    EXPECT_EQ(Names(reminders.Due(At(280))), Names_{"1min early"});
    // The warning has been given, so the next deadline is the same reminder's departure at 300,
    // ahead of the next warning at 540.
    EXPECT_NEAR(reminders.NextDeadline().value(), At(300), kMillisecond / 10);
    EXPECT_EQ(Names(reminders.Due(At(300))), Names_{"jetzt early"});
    EXPECT_EQ(Names(reminders.Due(At(540))), Names_{"1min middle too"});
    EXPECT_NEAR(reminders.NextDeadline().value(), At(600), kMillisecond / 10);
    EXPECT_FALSE(reminders.Remove(pending[0].id));  // done

    // "middle too" has been warned and "late" has not; both must go, so that even a look far past
    // them finds nothing.
    reminders.Clear();
    EXPECT_TRUE(reminders.Empty());
    EXPECT_EQ(Names(reminders.Due(At(10000))), Names_{});
}

// Keep gives the id that Pending and Remove know; several go at once.
TEST(DepartureReminders, KeepGivesTheIdAndManyAreRemovedAtOnce) {
    DepartureReminders reminders;
    // Added with the latest departure first, so the order of ids and the order in Pending differ
    // and cannot be mistaken for each other.
    const std::optional<std::uint64_t> a = reminders.Keep("1:1", "a", At(300), kBase);
    const std::optional<std::uint64_t> b = reminders.Keep("1:1", "b", At(200), kBase);
    const std::optional<std::uint64_t> c = reminders.Keep("1:1", "c", At(100), kBase);
    // The ids are dereferenced below, so the test stops here if one was refused.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(reminders.Keep("1:1", "a", At(300), kBase), std::nullopt);  // the same once
    EXPECT_EQ(reminders.Keep("1:1", "d", At(-1), kBase), std::nullopt);   // passed
    EXPECT_EQ(reminders.Pending()[2].id, *a);
    EXPECT_EQ(reminders.Pending()[2].target, "a");
    // An id that is not in the list is passed over, and the others are still removed.
    reminders.Remove(std::vector<std::uint64_t>{*c, *a, 12345});
    EXPECT_EQ(Targets(reminders.Pending()), Names_{"b"});
    // The type is written out because a bare {} could be taken for a single id.
    reminders.Remove(std::vector<std::uint64_t>{});
    EXPECT_EQ(Targets(reminders.Pending()), Names_{"b"});
}

TEST(DepartureReminders, NoticeTexts) {
    // 13 * 60 + 5 seconds after 10:00:00 is 10:13:05.
    const Reminder reminder{7, "512:390", "530:377", At(13 * 60 + 5)};
    EXPECT_EQ(ReminderText({ReminderMoment::OneMinuteBefore, reminder}, German()),
              "Abmarsch in 1 Minute\nStart: 512:390, Ziel: 530:377\n"
              "Abmarsch: 15.12.2026 10:13:05");
    EXPECT_EQ(ReminderText({ReminderMoment::Departure, reminder}, German()),
              "Jetzt abmarschieren\nStart: 512:390, Ziel: 530:377\n"
              "Abmarsch: 15.12.2026 10:13:05");
    // With default settings the words stay German, but the date puts the month first and the time
    // uses twelve hours.
    EXPECT_EQ(ReminderText({ReminderMoment::Departure, reminder}, LocaleSettings{}),
              "Jetzt abmarschieren\nStart: 512:390, Ziel: 530:377\n"
              "Abmarsch: 12/15/26 10:13:05 am");
}

// The tray menu reads each reminder as a sentence; the date only when it is not today's.
TEST(DepartureReminders, LabelsReadAsSentences) {
    const Reminder reminder{7, "10:10", "20:20", At(4 * 3600 + 6 * 60 + 9)};  // 14:06:09
    const Reminder atMidnight{8, "1:2", "3:4", kBase + 14.0 / 24.0};          // 16.12. 00:00
    // The label depends on the calendar day, not on how far off the departure is. The first three
    // cases look from 10:00, from midnight and from 23:59:59 of the same day and show no date. The
    // look from the day before shows it, and so does a departure at 00:00:00 seen from the day
    // that ends there, though it is just 14 hours away.
    const struct {
        const Reminder &reminder;
        DateTime now;
        LocaleSettings locale;
        const char *label;
    } cases[] = {
        {reminder, kBase, German(), "14:06:09 Abmarsch 10:10 \u2192 20:20"},
        {reminder, kBase - 10.0 / 24.0, German(), "14:06:09 Abmarsch 10:10 \u2192 20:20"},
        {reminder, kBase + 13.0 / 24.0 + 3599.0 / 86400.0, German(),
         "14:06:09 Abmarsch 10:10 \u2192 20:20"},
        {reminder, kBase - 1.0, German(), "15.12.2026 14:06:09 Abmarsch 10:10 \u2192 20:20"},
        {reminder, kBase, LocaleSettings{}, "2:06:09 pm Abmarsch 10:10 \u2192 20:20"},
        {atMidnight, kBase, German(), "16.12.2026 00:00:00 Abmarsch 1:2 \u2192 3:4"},
        {atMidnight, kBase + 14.0 / 24.0, German(), "00:00:00 Abmarsch 1:2 \u2192 3:4"},
    };
    for (const auto &c : cases) EXPECT_EQ(ReminderLabel(c.reminder, c.now, c.locale), c.label);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// The reminders wait on the absolute time line: a departure at 02:30 of the
// second hour when the clock is put back (Berlin, 25.10.2099) gives no notice
// during the first 02:30, though the local times are the same.
TEST(DepartureReminders, TheHourThatComesTwiceNeverBringsANoticeEarly) {
    const SharedZone berlin = RuleZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 72983 is the day number of 25.10.2099. Building instants from UTC hours avoids naming a
    // local time that occurs twice.
    const auto utc = [](double hours) {  // 25.10.2099, hours after midnight UTC
        return Instant{TimeLineMilliseconds(72983.0).value() +
                       static_cast<std::int64_t>(hours * 3'600'000)};
    };
    // 01:30 UTC is 02:30 in winter time, and 00:30 UTC is 02:30 in summer time. The two assertions
    // below make sure that both moments really look alike on the clock before the test relies on
    // it.
    const ZonedTime departure = ZonedAt(*berlin, utc(1.5));
    ASSERT_EQ(DateTimeText(departure.local, German()), "25.10.2099 02:30:00");
    ASSERT_EQ(DateTimeText(ZonedAt(*berlin, utc(0.5)).local, German()), "25.10.2099 02:30:00");

    DepartureReminders reminders;
    // The local time is for display; the two instants, departure and now, decide when notices are
    // due.
    ASSERT_TRUE(reminders.Add("1:1", "2:2", departure.local, utc(1.5), utc(0)));
    // Comparing local times would bring the warning at 02:29 summer time, a whole hour early. On
    // the time line it is due at 1.5 hours less 60 seconds, and a second before that there must
    // still be nothing.
    const struct {
        double hours;
        Names_ notices;
    } looks[] = {
        {29.0 / 60, {}},          // 02:29 summer time
        {0.5, {}},                // 02:30 summer time
        {1.5 - 61.0 / 3600, {}},  // 02:28:59 winter time
        {1.5 - 60.0 / 3600, {"1min 2:2"}},
        {1.5, {"jetzt 2:2"}},
    };
    for (const auto &look : looks) {
        EXPECT_EQ(Names(reminders.Due(utc(look.hours))), look.notices) << look.hours;
    }
    EXPECT_TRUE(reminders.Empty());
}

// Adds one departure through both forms and expects the same wait from each, 540 - 1 = 539 seconds
// until the warning.
TEST(DepartureReminders, InstantsAndLocalTimesOfAZoneWithoutChangesAgree) {
    DepartureReminders byInstant;
    DepartureReminders byLocal;
    const DateTime departure = At(600);
    const auto instant = [](DateTime value) {
        return Instant{TimeLineMilliseconds(value).value()};
    };
    ASSERT_TRUE(byInstant.Add("1:1", "A", departure, instant(departure), instant(kBase)));
    ASSERT_TRUE(byLocal.Add("1:1", "A", departure, kBase));
    EXPECT_EQ(byInstant.MillisecondsUntilNext(instant(At(1))),
              byLocal.MillisecondsUntilNext(At(1)));
    EXPECT_EQ(byInstant.MillisecondsUntilNext(instant(At(1))), 539'000);
    // The instant form keeps the same rules: a repeated reminder is refused, and so is a new
    // target whose departure is exactly now.
    EXPECT_FALSE(byInstant.Add("1:1", "A", departure, instant(departure), instant(kBase)));
    EXPECT_FALSE(byInstant.Add("1:1", "B", departure, instant(departure), instant(departure)));
}

}  // namespace
}  // namespace qor
