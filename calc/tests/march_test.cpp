/*
 * Runs march calculations against pages held in memory and compares the moved times, the report
 * and the messages with fixed tables. CalculateMarch changes one date value in place and writes
 * five report lines. CalculateTimes is checked as the layer above it: it adds the shown result,
 * the closing lines and an optional reminder. FakePage feeds field texts and clock readings in and
 * collects the outputs, with a shared event log for order. ZonedPage replaces its clock with a
 * point in time in a given zone. A page's clock, or its instant, has to be set before the
 * calculation reads it.
 */
#include "calc/march.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calc/troops.h"
#include "runtime/failure.h"
#include "runtime/locale_settings.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/zone_rules.h"

namespace qor {
namespace {

using enum MarchField;
using enum MarchMode;

// A calculation page in memory. Every call that changes something or reads
// the clock is also written to one event log, so the order can be checked.
class FakePage : public MarchPage {
  public:
    // The default route from 0:0 to 3:4 is a 3-4-5 triangle, so the distance is exactly 5.
    // FieldText looks fields up with at(), so a field without an entry throws instead of reading
    // as empty.
    std::map<MarchField, std::string> fields = {{StartX, "0"},  {StartY, "0"}, {TargetX, "3"},
                                                {TargetY, "4"}, {Horses, "0"}, {Foot, "0"},
                                                {Wheels, "0"}};
    // Value-initialised, so no row is ticked until a test ticks one.
    TickedTroops ticked{};
    // Starts with a leftover line so that a calculation that failed to clear the report would show
    // up in the size and content checks.
    std::vector<std::string> report = {"old line"};
    std::vector<std::string> results;  // each text shown in the result field
    std::vector<std::string> targets;
    std::vector<std::string> notices;
    std::vector<std::string> events;
    // Has to hold at least one reading before Now() is called, since at(0) throws on an empty
    // deque.
    std::deque<DateTime> clock;  // successive readings; the last one repeats
    int clockReadings = 0;

    std::string FieldText(MarchField field) const override { return fields.at(field); }
    bool TroopTicked(int row) const override { return ticked.at(row); }
    // Clearing drops the lines but not the event log, so a second calculation on the same page
    // adds to the events of the first.
    void ClearReport() override {
        report.clear();
        events.push_back("clear");
    }
    void AppendReportLine(const std::string &line) override {
        report.push_back(line);
        events.push_back("line");
    }
    void ShowResult(const std::string &text) override {
        results.push_back(text);
        events.push_back("result");
    }
    void RecordTarget(const std::string &target) override {
        targets.push_back(target);
        events.push_back("target");
    }
    void ShowNotice(const std::string &text) override {
        notices.push_back(text);
        events.push_back("notice");
    }
    DateTime Now() override {
        ++clockReadings;
        events.push_back("now");
        const DateTime now = clock.at(0);
        // The front reading is dropped while another follows it. With {a, b} the calls give a, b,
        // b and so on, so a test with a single reading has a clock that stands still.
        if (clock.size() > 1) clock.pop_front();
        return now;
    }
};

// Takes the value by reference so the caller can check afterwards that a failed calculation left
// it alone. Exceptions other than Failure pass through and fail the test by themselves.
std::string MessageOf(FakePage &page, DateTime &value) {
    try {
        CalculateMarch(page, DepartAt, value, LocaleSettings{});
    } catch (const Failure &failure) {
        return failure.what();
    }
    // Matches none of the expected messages, so a calculation that wrongly succeeds fails the
    // comparison.
    return "no failure";
}

// The half is noon. Halves and thirty-seconds have exact binary forms, so sums such as kNow +
// kTravel can be compared with EXPECT_EQ without a tolerance.
constexpr DateTime kNow = 45000.5;
// 0:0 to 3:4 is 5 fields; at 9 minutes per field 45 minutes, 1/32 of a day.
constexpr DateTime kTravel = 0.03125;

// Points before the epoch: the day, less the time of day.
constexpr DateTime k27Dec1899 = -3;
// This is -1.25: day -1 with a quarter of a day as its time. Within such a day a later time is a
// smaller number, 07:00 being about -1.29, so plain addition or comparison of these values would
// run the wrong way.
constexpr DateTime k29Dec1899At0600 = -1 - 360 / 1440.0;
constexpr DateTime k29Dec1899At0645 = -1 - 405 / 1440.0;
constexpr DateTime k29Dec1899At0700 = -1 - 420 / 1440.0;
constexpr DateTime k29Dec1899At0715 = -1 - 435 / 1440.0;
constexpr DateTime k29Dec1899At0730 = -1 - 450 / 1440.0;
constexpr DateTime k29Dec1899At0800 = -1 - 480 / 1440.0;
constexpr DateTime k29Dec1899At1245 = -1 - 765 / 1440.0;
constexpr DateTime k29Dec1899At1715 = -1 - 1035 / 1440.0;
// About -1.979, while 00:15 on the next day is about 0.010. The numbers differ by almost 2
// although the moments are 45 minutes apart, which is what the rows across the epoch rely on.
constexpr DateTime k29Dec1899At2330 = -1 - 1410 / 1440.0;
constexpr DateTime k30Dec1899At0015 = 15 / 1440.0;

// The rows are named by the mode's key.
struct ModeCase {
    // Also used by PrintTo, so a failing row is reported by this name.
    const char *name;
    MarchMode mode;
    DateTime in;
    // For a TooLate row this equals the input, because the value must then stay unmoved.
    DateTime out;
    MarchOutcome outcome;
    // How often the calculation may read the clock. A mode that does not need the current time
    // must not ask for it.
    int clockReadings;
    // Placed last with a default so that rows after the epoch can leave it out.
    DateTime now = kNow;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ModeCase &c, std::ostream *os) {
    *os << c.name;
}

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, MoveTheValueByTheTravelTime) {
    const ModeCase &c = GetParam();
    FakePage page;
    page.ticked[0] = true;  // Pikeniere, 9 minutes per field
    // One repeating reading, so an extra reading would not change the times; the clockReadings
    // check is what catches it.
    page.clock = {c.now};
    DateTime value = c.in;

    const MarchOutcome outcome = CalculateMarch(page, c.mode, value, LocaleSettings{});

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(value, c.out);
    EXPECT_EQ(page.clockReadings, c.clockReadings);
    const bool late = c.outcome == MarchOutcome::TooLate;
    // The notice belongs to the too-late outcome alone. In the other rows the list must be empty.
    EXPECT_EQ(page.notices, late ? std::vector<std::string>{kTooLate} : std::vector<std::string>{});
    ASSERT_EQ(page.report.size(), 5u);
    // 5 fields at 9 minutes are 45 minutes or 2700 seconds, split into 0 days, 0 hours, 45 minutes
    // and 0 seconds. The parts are written without leading zeros.
    EXPECT_EQ(page.report[4], "Benötigte Zeit für den Weg: 0:0:45:0");
    // The target is recorded even when the march is too late.
    EXPECT_EQ(page.targets, std::vector<std::string>{"3:4"});
}

// A departure has to lie after the present: arriving exactly one travel time ahead means leaving
// now and counts as too late. ArriveIn compares the duration with the travel time first, so its
// late rows take no reading, while its good rows take one to turn the duration into a date. Before
// the epoch, 06:45 less 45 minutes goes from -1.28125 up to -1.25. With the clock at 07:00 there,
// arriving at 08:00 leaves at 07:15 and is in time, but 07:30 would need 06:45 and is late.
INSTANTIATE_TEST_SUITE_P(
    Table, Modes,
    testing::Values(
        ModeCase{"an_um_in_time", ArriveAt, kNow + 1, kNow + 1 - kTravel, MarchOutcome::Done, 1},
        ModeCase{"an_um_exactly_one_travel_time_ahead", ArriveAt, kNow + kTravel, kNow + kTravel,
                 MarchOutcome::TooLate, 1},
        ModeCase{"an_um_in_the_past", ArriveAt, kNow - 1, kNow - 1, MarchOutcome::TooLate, 1},
        ModeCase{"an_in_in_time", ArriveIn, 0.5, kNow + 0.5 - kTravel, MarchOutcome::Done, 1},
        ModeCase{"an_in_equal_to_travel", ArriveIn, kTravel, kTravel, MarchOutcome::TooLate, 0},
        ModeCase{"an_in_shorter_than_travel", ArriveIn, 0.01, 0.01, MarchOutcome::TooLate, 0},
        ModeCase{"ab_now_ignores_value", DepartNow, 123, kNow + kTravel, MarchOutcome::Done, 1},
        ModeCase{"ab_um", DepartAt, 44000.25, 44000.25 + kTravel, MarchOutcome::Done, 0},
        ModeCase{"ab_in", DepartIn, 0.25, kNow + 0.25 + kTravel, MarchOutcome::Done, 1},
        // Before the epoch a value's fraction counts back from its day: the
        // time of day still moves the way the mode demands.
        ModeCase{"an_um_before_the_epoch", ArriveAt, k29Dec1899At0645, k29Dec1899At0600,
                 MarchOutcome::Done, 1, k27Dec1899},
        ModeCase{"an_um_across_the_epoch", ArriveAt, k30Dec1899At0015, k29Dec1899At2330,
                 MarchOutcome::Done, 1, k27Dec1899},
        ModeCase{"an_um_before_the_epoch_just_in_time", ArriveAt, k29Dec1899At0800,
                 k29Dec1899At0715, MarchOutcome::Done, 1, k29Dec1899At0700},
        ModeCase{"an_um_before_the_epoch_too_late", ArriveAt, k29Dec1899At0730, k29Dec1899At0730,
                 MarchOutcome::TooLate, 1, k29Dec1899At0700},
        ModeCase{"an_in_before_the_epoch", ArriveIn, 0.5, k29Dec1899At1715, MarchOutcome::Done, 1,
                 k29Dec1899At0600},
        ModeCase{"ab_now_before_the_epoch", DepartNow, 0, k29Dec1899At0645, MarchOutcome::Done, 1,
                 k29Dec1899At0600},
        ModeCase{"ab_um_before_the_epoch", DepartAt, k29Dec1899At0600, k29Dec1899At0645,
                 MarchOutcome::Done, 0},
        ModeCase{"ab_um_across_the_epoch", DepartAt, k29Dec1899At2330, k30Dec1899At0015,
                 MarchOutcome::Done, 0},
        ModeCase{"ab_in_before_the_epoch", DepartIn, 0.25, k29Dec1899At1245, MarchOutcome::Done, 1,
                 k29Dec1899At0600}));

// Four lines, for start, target, distance and pace, come before the clock is read. The travel time
// line follows the notice, so a page that blocks on the notice has not yet received that line or
// the target.
TEST(CalculateMarch, StepsRunInOrderAndTheTargetIsRecordedAfterTheNotice) {
    FakePage page;
    page.ticked[0] = true;
    page.clock = {kNow};
    DateTime value = kNow;  // arrival now: too late
    CalculateMarch(page, ArriveAt, value, LocaleSettings{});
    EXPECT_EQ(page.events, (std::vector<std::string>{"clear", "line", "line", "line", "line", "now",
                                                     "notice", "line", "target"}));
}

TEST(CalculateMarch, TheClockIsReadAtTheMomentOfUse) {
    // an_um compares with the reading it takes; ab_in adds its own reading.
    FakePage page;
    page.ticked[0] = true;
    // An arrival at kNow + 1 is already a day past here. Measured against kNow it would be a day
    // ahead and give Done, so the outcome shows which reading was used.
    page.clock = {kNow + 2};
    DateTime value = kNow + 1;
    EXPECT_EQ(CalculateMarch(page, ArriveAt, value, LocaleSettings{}), MarchOutcome::TooLate);

    page.clock = {kNow + 2};
    value = 0.25;
    CalculateMarch(page, DepartIn, value, LocaleSettings{});
    // Both calls share the page, so this sum also shows that the second one took the new reading.
    EXPECT_EQ(value, kNow + 2 + 0.25 + kTravel);
}

// With no row ticked the slowest pace is 0, and 5 fields times 0 minutes gives a zero travel time.
// This is a normal Done, not a failure, and all report lines are still written.
TEST(CalculateMarch, WithoutTroopsTheDepartureIsTheArrival) {
    FakePage page;
    page.clock = {kNow};
    DateTime value = 0;
    EXPECT_EQ(CalculateMarch(page, DepartNow, value, LocaleSettings{}), MarchOutcome::Done);
    EXPECT_EQ(value, kNow);
    EXPECT_EQ(page.report[3], "Langsamste Einheit benötigt: 0min/Feld");
    EXPECT_EQ(page.report[4], "Benötigte Zeit für den Weg: 0:0:0:0");
}

// One row gives the inputs and the complete report expected from them.
struct ReportCase {
    const char *name;
    std::string decimalSeparator;
    // Overrides only. Fields left out keep the FakePage defaults, so a row without StartX starts
    // at 0.
    std::map<MarchField, std::string> fields;
    // Row numbers to tick. With several, the slowest of them sets the pace.
    std::vector<int> ticked;
    std::vector<std::string> lines;
    std::string target;
};

void PrintTo(const ReportCase &c, std::ostream *os) {
    *os << c.name;
}

class Report : public testing::TestWithParam<ReportCase> {};

// Coordinates must appear in the report as typed, blanks, signs and hex prefixes included,
// although they are converted to numbers for the distance.
TEST_P(Report, LinesAreExactToTheByte) {
    const ReportCase &c = GetParam();
    FakePage page;
    for (const auto &[name, text] : c.fields) page.fields[name] = text;
    for (int row : c.ticked) page.ticked[row] = true;
    page.clock = {kNow};
    LocaleSettings locale;
    // The separator shows in the pace line. It must not alter the travel time, which the two rows
    // with Foot 13 check by expecting one hour under both separators.
    locale.decimalSeparator = c.decimalSeparator;
    DateTime value = 40000;
    CalculateMarch(page, DepartAt, value, locale);
    // Compares the whole list, so the leftover line must be gone and no sixth line may appear.
    EXPECT_EQ(page.report, c.lines);
    EXPECT_EQ(page.targets, std::vector<std::string>{c.target});
}

// The first row spells its umlauts as UTF-8 bytes and breaks the literal after \xBC, since a hex
// escape would swallow the following c as another digit. The third row spans 7 and 3 fields: the
// root of 58 is about 7.616, shown as 7, but the uncut distance times 11.25 minutes gives 5140
// whole seconds, or 1:25:40. Using 7 would give 1:18:45. In the negative row -180 minutes are
// -10800 seconds, and division toward zero puts the sign on the hours alone.
INSTANTIATE_TEST_SUITE_P(
    Table, Report,
    testing::Values(
        ReportCase{
            "comma_pace_with_typed_coordinates",
            ",",
            {{StartX, " 0"}, {StartY, "+0"}, {TargetX, "0x0B"}, {TargetY, "  0"}, {Foot, "13"}},
            {0},
            {"Startkoordinaten:  0:+0", "Zielkoordinaten: 0x0B:  0",
             "Zur\xC3\xBC"
             "ckzulegender Weg: 11 Felder",
             "Langsamste Einheit ben\xC3\xB6tigt: 5,45454545454545min/Feld",
             "Ben\xC3\xB6tigte Zeit f\xC3\xBCr den Weg: 0:1:0:0"},
            "0x0B:  0"},
        ReportCase{
            "point_pace",
            ".",
            {{Foot, "13"}, {TargetX, "11"}, {TargetY, "0"}},
            {0},
            {"Startkoordinaten: 0:0", "Zielkoordinaten: 11:0", "Zurückzulegender Weg: 11 Felder",
             "Langsamste Einheit benötigt: 5.45454545454545min/Feld",
             "Benötigte Zeit für den Weg: 0:1:0:0"},
            "11:0"},
        ReportCase{
            "distance_cut_and_slowest_kind",
            ",",
            {{StartX, "-3"}, {StartY, "$A"}, {TargetX, "4"}, {TargetY, "13"}},
            {1, 7},
            {"Startkoordinaten: -3:$A", "Zielkoordinaten: 4:13", "Zurückzulegender Weg: 7 Felder",
             "Langsamste Einheit benötigt: 11,25min/Feld", "Benötigte Zeit für den Weg: 0:1:25:40"},
            "4:13"},
        ReportCase{
            "negative_pace_gives_negative_travel_time",
            ".",
            {{Foot, "-21"}, {TargetX, "1"}, {TargetY, "0"}},
            {0},
            {"Startkoordinaten: 0:0", "Zielkoordinaten: 1:0", "Zurückzulegender Weg: 1 Felder",
             "Langsamste Einheit benötigt: -180min/Feld", "Benötigte Zeit für den Weg: 0:-3:0:0"},
            "1:0"},
        ReportCase{
            "coordinates_far_apart",
            ".",
            {{StartX, "-2147483648"}, {StartY, "0"}, {TargetX, "2147483647"}, {TargetY, "0"}},
            {13},
            {"Startkoordinaten: -2147483648:0", "Zielkoordinaten: 2147483647:0",
             "Zurückzulegender Weg: 4294967295 Felder", "Langsamste Einheit benötigt: 22.5min/Feld",
             "Benötigte Zeit für den Weg: 67108863:23:37:30"},
            "2147483647:0"}));

// Names the bad fields of one row and the message of the first one that must be reported.
struct ConversionCase {
    const char *name;
    std::map<MarchField, std::string> fields;
    const char *message;
};

void PrintTo(const ConversionCase &c, std::ostream *os) {
    *os << c.name;
}

class FailingConversion : public testing::TestWithParam<ConversionCase> {};

// The expected message tells which field was converted first, since each message quotes its own
// text.
TEST_P(FailingConversion, StopsAtTheFirstBadFieldWithAnEmptyReport) {
    const ConversionCase &c = GetParam();
    FakePage page;
    page.ticked[0] = true;
    for (const auto &[name, text] : c.fields) page.fields[name] = text;
    page.clock = {kNow};
    DateTime value = 40000.25;

    EXPECT_EQ(MessageOf(page, value), c.message);
    // The value is passed by reference, so it must not be touched before all conversions have
    // succeeded.
    EXPECT_EQ(value, 40000.25);
    // Empty rather than still holding the leftover line: the report is cleared before the
    // conversions, and no line is written until they are through.
    EXPECT_TRUE(page.report.empty());
    EXPECT_TRUE(page.targets.empty());
    EXPECT_TRUE(page.notices.empty());
}

// Together the rows fix the order Horses, Foot, Wheels, pace, StartX, TargetX, StartY, TargetY,
// with both x values before both y values. A Foot level of -20 makes the divisor of the pace zero,
// which is why it shows where the pace is computed. A trailing blank is refused although the
// report table accepts leading ones.
INSTANTIATE_TEST_SUITE_P(
    Order, FailingConversion,
    testing::Values(ConversionCase{"horses_first",
                                   {{Horses, "h"}, {Foot, "f"}, {Wheels, "w"}},
                                   "'h' ist kein gültiger Integerwert"},
                    ConversionCase{"foot_before_wheels",
                                   {{Foot, "f"}, {Wheels, "w"}},
                                   "'f' ist kein gültiger Integerwert"},
                    ConversionCase{"wheels_before_coordinates",
                                   {{Wheels, "w"}, {StartX, "a"}},
                                   "'w' ist kein gültiger Integerwert"},
                    ConversionCase{
                        "empty_level", {{Wheels, ""}}, "'' ist kein gültiger Integerwert"},
                    // The pace is worked out between the levels and the coordinates.
                    ConversionCase{"bad_level_before_pace",
                                   {{Foot, "-20"}, {Wheels, "w"}},
                                   "'w' ist kein gültiger Integerwert"},
                    ConversionCase{"pace_before_coordinates",
                                   {{Foot, "-20"}, {StartX, "a"}},
                                   "Gleitkommadivision durch Null"},
                    ConversionCase{"start_x_first",
                                   {{StartX, "a"}, {StartY, "b"}, {TargetX, "c"}, {TargetY, "d"}},
                                   "'a' ist kein gültiger Integerwert"},
                    ConversionCase{"target_x_before_start_y",
                                   {{StartY, "b"}, {TargetX, "c"}, {TargetY, "d"}},
                                   "'c' ist kein gültiger Integerwert"},
                    ConversionCase{"start_y_before_target_y",
                                   {{StartY, "b"}, {TargetY, "d"}},
                                   "'b' ist kein gültiger Integerwert"},
                    ConversionCase{"target_y_with_trailing_blank",
                                   {{TargetY, "4 "}},
                                   "'4 ' ist kein gültiger Integerwert"}));

// ------------------------------------------------ a whole calculation of a group

LocaleSettings German() {
    // Dates in these settings are written day first, as in 16.03.2023 11:15:00, and the expected
    // texts below depend on that.
    return test_locales::GermanDottedSettings();
}

// Not exact in binary, so sums with it round. The tables compare doubles exactly, and reordering
// the terms of an expected sum may change its last bit.
constexpr DateTime kSecond = 1.0 / 86400;

// One row follows a calculation from input to closing lines, including which clock reading went
// into which time.
struct GroupCase {
    const char *name;
    MarchMode mode;
    DateTime input;
    bool clockFirst;  // the option reads the clock before the calculation starts
    // The times of one row can come from different readings. For arrival_in the first reading
    // fixes the arrival at 13:30:00, the second, a second later, gives the departure 12:45:01, and
    // the third is the current time 12:00:02.
    struct {
        MarchOutcome outcome;
        // When the march is too late this is the input as given, even if that is a duration such
        // as 0.01.
        DateTime departure;
        DateTime arrival;
    } times;
    bool reminded;  // the departure is to be reminded of
    // Arrival modes show the departure and departure modes show the arrival. A late march shows an
    // empty text, which still counts as one result.
    std::string result;
    // The lines after the first five. A late march has no departure line, so there are two instead
    // of three.
    std::vector<std::string> closingLines;
};

void PrintTo(const GroupCase &c, std::ostream *os) {
    *os << c.name;
}

class Groups : public testing::TestWithParam<GroupCase> {};

// The clock gives a second more at each reading, so every line shows which
// reading it took.
TEST_P(Groups, ShowTheResultThenTheClosingLines) {
    const GroupCase &c = GetParam();
    FakePage page;
    page.ticked[0] = true;  // 45 minutes
    // Three readings are the most a row takes, as in arrival_in. Rows that take fewer end on an
    // earlier second in their current time line.
    page.clock = {kNow, kNow + kSecond, kNow + 2 * kSecond};

    const MarchTimes times = CalculateTimes(page, c.mode, c.input, German());

    EXPECT_EQ(times.outcome, c.times.outcome);
    EXPECT_EQ(times.departure, c.times.departure);
    EXPECT_EQ(times.arrival, c.times.arrival);
    // Fatal, so the optional is not dereferenced below when it is empty. Departing now gives no
    // reminder although the outcome is Done.
    ASSERT_EQ(times.reminder.has_value(), c.reminded);
    if (c.reminded) {
        EXPECT_EQ(times.reminder->start, "0:0");
        EXPECT_EQ(times.reminder->target, "3:4");
        EXPECT_EQ(times.reminder->departure, c.times.departure);
    }
    EXPECT_EQ(page.results, std::vector<std::string>{c.result});
    // Also guards the iterator arithmetic below, which needs at least five lines.
    ASSERT_EQ(page.report.size(), 5 + c.closingLines.size());
    EXPECT_EQ(std::vector<std::string>(page.report.begin() + 5, page.report.end()), c.closingLines);
    EXPECT_EQ(page.events.front(), c.clockFirst ? "now" : "clear");
    // The result is shown before the last clock reading, and that reading precedes all closing
    // lines. Comparing the tail of the log keeps this independent of how many events the mode
    // produced earlier.
    std::vector<std::string> closing = {"target", "result", "now"};
    closing.insert(closing.end(), c.closingLines.size(), "line");
    EXPECT_EQ(std::vector<std::string>(page.events.end() - closing.size(), page.events.end()),
              closing);
}

constexpr MarchOutcome kDone = MarchOutcome::Done;
constexpr MarchOutcome kLate = MarchOutcome::TooLate;

// kNow is 15.03.2023 12:00:00.
INSTANTIATE_TEST_SUITE_P(
    Table, Groups,
    testing::Values(
        // clang-format off
        GroupCase{"arrival_um", ArriveAt, kNow + 1, false,
                  {kDone, kNow + 1 - kTravel, kNow + 1}, true,
                  "16.03.2023 11:15:00",
                  {"Aktuelle Zeit: 15.03.2023 12:00:01", "Abmarsch: 16.03.2023 11:15:00",
                   "Ankunft: 16.03.2023 12:00:00"}},
        GroupCase{"arrival_in", ArriveIn, 0.0625, true,
                  {kDone, kNow + kSecond + 0.0625 - kTravel, kNow + 0.0625}, true,
                  "15.03.2023 12:45:01",
                  {"Aktuelle Zeit: 15.03.2023 12:00:02", "Abmarsch: 15.03.2023 12:45:01",
                   "Ankunft: 15.03.2023 13:30:00"}},
        GroupCase{"arrival_um_too_late", ArriveAt, kNow, false,
                  {kLate, kNow, kNow}, false,
                  "",
                  {"Aktuelle Zeit: 15.03.2023 12:00:01", "Ankunft: 15.03.2023 12:00:00"}},
        GroupCase{"arrival_in_too_late", ArriveIn, 0.01, true,
                  {kLate, 0.01, kNow + 0.01}, false,
                  "",
                  {"Aktuelle Zeit: 15.03.2023 12:00:01", "Ankunft: 15.03.2023 12:14:24"}},
        GroupCase{"departure_jetzt", DepartNow, 123, true,
                  {kDone, kNow, kNow + kSecond + kTravel}, false,
                  "15.03.2023 12:45:01",
                  {"Aktuelle Zeit: 15.03.2023 12:00:02", "Abmarsch: 15.03.2023 12:00:00",
                   "Ankunft: 15.03.2023 12:45:01"}},
        GroupCase{"departure_um", DepartAt, 44000.25, false,
                  {kDone, 44000.25, 44000.25 + kTravel}, true,
                  "18.06.2020 06:45:00",
                  {"Aktuelle Zeit: 15.03.2023 12:00:00", "Abmarsch: 18.06.2020 06:00:00",
                   "Ankunft: 18.06.2020 06:45:00"}},
        GroupCase{"departure_in", DepartIn, 0.25, true,
                  {kDone, kNow + 0.25, kNow + kSecond + 0.25 + kTravel}, true,
                  "15.03.2023 18:45:01",
                  {"Aktuelle Zeit: 15.03.2023 12:00:02", "Abmarsch: 15.03.2023 18:00:00",
                   "Ankunft: 15.03.2023 18:45:01"}}  // clang-format on
        ));

TEST(Groups, AResultThatCannotBeWrittenStopsBeforeTheClosingLines) {
    FakePage page;
    page.ticked[0] = true;
    page.clock = {kNow};
    // The fraction .99 is 23:45:36 on the last day of the year 9999. Adding 45 minutes passes
    // midnight into a year of five digits, so the arrival can be computed but not written.
    const DateTime lastQuarterOfYear9999 = 2958465.99;
    try {
        CalculateTimes(page, DepartAt, lastQuarterOfYear9999, German());
        ADD_FAILURE() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), kDateOutOfRange);
    }
    // The five lines were written before the result was turned into text, and they stay. The
    // failure comes before ShowResult, so nothing reaches the result field.
    EXPECT_EQ(page.report.size(), 5u);
    EXPECT_TRUE(page.results.empty());
}

TEST(Groups, AFailingConversionShowsNoResultAndNoClosingLines) {
    // One mode that reads the clock before the calculation and one that does not, so the early
    // reading is shown to leave no output behind either.
    for (const MarchMode mode : {ArriveIn, DepartAt}) {
        FakePage page;
        // No troop is ticked here, yet the level is still converted and its failure still stops
        // the calculation.
        page.fields[Foot] = "f";
        page.clock = {kNow};
        try {
            CalculateTimes(page, mode, 0.25, German());
            ADD_FAILURE() << "no failure";
        } catch (const Failure &failure) {
            EXPECT_STREQ(failure.what(), "'f' ist kein gültiger Integerwert");
        }
        EXPECT_TRUE(page.report.empty());
        EXPECT_TRUE(page.results.empty());
        EXPECT_TRUE(page.targets.empty());
    }
}

// ------------------------------------- marches across a change of the clock

// A page in a zone of its own. Its clock gives points in time, as a clock in
// the hour that comes twice must; Now() is the local time of the same reading.
class ZonedPage : public FakePage {
  public:
    // Sets up the twelve-hour route, but leaves the instant to the test, which must assign it
    // before calculating.
    explicit ZonedPage(const char *rule) : zone(RuleZone(rule)) {
        fields[TargetX] = "48";
        fields[TargetY] = "64";  // 80 fields; at 9 minutes per field twelve hours
        ticked[0] = true;
    }
    // The reference stays valid as long as the page, which holds the zone through its SharedZone
    // member.
    const ZoneRules &Zone() const override { return *zone; }
    // Uses the fixed instant instead of the clock queue and writes no event, so the log of such a
    // page does not show clock readings.
    ZonedTime ZonedNow() override {
        ++clockReadings;
        return ZonedAt(*zone, now);
    }
    // Goes through ZonedNow so that both ways of reading agree and each call is counted once.
    DateTime Now() override { return ZonedNow().local; }

    SharedZone zone;
    Instant now;
};

DateTime GermanTime(const char *text) {
    // The year 2000 would fill in for a missing one. The texts passed here carry their year, so it
    // has no influence.
    return ReadDateTime(text, German(), 2000);
}

Instant UtcTime(const char *text) {
    // Puts the date on the time line without any zone offset, so the text means UTC whatever zone
    // the page has.
    return Instant{TimeLineMilliseconds(GermanTime(text)).value()};
}

// POSIX zone rules count offsets westward, so CET-1 is one hour ahead of UTC. The clocks change on
// the last Sundays of March and October, at 02:00 by default and at 03:00 where /3 says so.
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char *kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Summer time here runs from October to April across the new year, so its start lies later in the
// calendar than its end.
constexpr const char *kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
// Has no summer time and serves as the control: twelve hours on the time line are also twelve
// hours on the clock.
constexpr const char *kTokyo = "JST-9";

// Inputs and expected texts are local to the zone, while the fields ending in Utc are points in
// time.
struct ZonedCase {
    const char *name;
    const char *zone;
    MarchMode mode;
    const char *input;  // a date-time, or a duration as hh:mm:ss
    const char *nowUtc;
    // Equals the departure for arrival modes and the arrival for departure modes.
    const char *result;
    const char *departure;
    const char *arrival;
    const char *departureUtc;  // the departure's point in time, reminded of
};

void PrintTo(const ZonedCase &c, std::ostream *os) {
    *os << c.name;
}

class AcrossAChange : public testing::TestWithParam<ZonedCase> {};

// The march lasts its twelve hours on the absolute time line: across the
// night the clocks change it ends an hour earlier or later on the face of the
// clock. The travel time line shows the real duration, the report keeps its
// eight lines.
TEST_P(AcrossAChange, TheMarchLastsItsRealTime) {
    const ZonedCase &c = GetParam();
    ZonedPage page(c.zone);
    page.now = UtcTime(c.nowUtc);
    // The two "in" modes take a span of time, the others a date. Both kinds end up in the same
    // DateTime parameter, so the mode decides how the text is read.
    const bool duration = c.mode == ArriveIn || c.mode == DepartIn;
    const DateTime input = duration ? ReadFixedPlaceDuration(c.input) : GermanTime(c.input);

    const MarchTimes times = CalculateTimes(page, c.mode, input, German());

    EXPECT_EQ(times.outcome, MarchOutcome::Done);
    EXPECT_EQ(page.results, std::vector<std::string>{c.result});
    ASSERT_EQ(page.report.size(), 8u);
    EXPECT_EQ(page.report[4], "Benötigte Zeit für den Weg: 0:12:0:0");
    // Built from the instant itself, because the current time must be shown as local time of the
    // page's zone.
    EXPECT_EQ(page.report[5],
              "Aktuelle Zeit: " + DateTimeText(ZonedAt(*page.zone, page.now).local, German()));
    EXPECT_EQ(page.report[6], std::string("Abmarsch: ") + c.departure);
    EXPECT_EQ(page.report[7], std::string("Ankunft: ") + c.arrival);
    ASSERT_TRUE(times.reminder.has_value());
    // Compares instants, since in the repeated hour the local text alone would fit two different
    // moments.
    EXPECT_EQ(times.reminder->departureAt, UtcTime(c.departureUtc));
    EXPECT_EQ(DateTimeText(times.reminder->departure, German()), c.departure);
}

// Arriving in Berlin at 08:00 summer time is 06:00 UTC; twelve hours earlier is 18:00 UTC, or
// 19:00 winter time. A time in the spring gap is read with the offset before the change, so 02:30
// is 01:30 UTC and shows as 03:30. A time in the autumn repeat is its first occurrence, 00:30 UTC
// for 02:30. Starting from the second 02:30, ten minutes lead to 01:40 UTC and an arrival at
// 14:40; going back through the local text would pick the first hour and give 13:40.
INSTANTIATE_TEST_SUITE_P(
    Table, AcrossAChange,
    testing::Values(
        // clang-format off
        ZonedCase{"berlin_an_um_over_spring", kBerlin, ArriveAt, "29.03.2099 08:00:00", "15.03.2023 12:00:00",
                  "28.03.2099 19:00:00", "28.03.2099 19:00:00", "29.03.2099 08:00:00", "28.03.2099 18:00:00"},
        ZonedCase{"berlin_an_um_over_autumn", kBerlin, ArriveAt, "25.10.2099 08:00:00", "15.03.2023 12:00:00",
                  "24.10.2099 21:00:00", "24.10.2099 21:00:00", "25.10.2099 08:00:00", "24.10.2099 19:00:00"},
        ZonedCase{"berlin_ab_um_over_spring", kBerlin, DepartAt, "28.03.2099 20:00:00", "15.03.2023 12:00:00",
                  "29.03.2099 09:00:00", "28.03.2099 20:00:00", "29.03.2099 09:00:00", "28.03.2099 19:00:00"},
        ZonedCase{"berlin_ab_um_over_autumn", kBerlin, DepartAt, "24.10.2099 20:00:00", "15.03.2023 12:00:00",
                  "25.10.2099 07:00:00", "24.10.2099 20:00:00", "25.10.2099 07:00:00", "24.10.2099 18:00:00"},
        ZonedCase{"berlin_ab_um_in_the_gap_is_the_later_reading", kBerlin, DepartAt, "29.03.2099 02:30:00", "15.03.2023 12:00:00",
                  "29.03.2099 15:30:00", "29.03.2099 03:30:00", "29.03.2099 15:30:00", "29.03.2099 01:30:00"},
        ZonedCase{"berlin_an_um_in_the_repeat_is_the_first", kBerlin, ArriveAt, "25.10.2099 02:30:00", "15.03.2023 12:00:00",
                  "24.10.2099 14:30:00", "24.10.2099 14:30:00", "25.10.2099 02:30:00", "24.10.2099 12:30:00"},
        ZonedCase{"berlin_an_in_over_spring", kBerlin, ArriveIn, "14:00:00", "28.03.2099 17:00:00",
                  "28.03.2099 20:00:00", "28.03.2099 20:00:00", "29.03.2099 09:00:00", "28.03.2099 19:00:00"},
        ZonedCase{"berlin_ab_in_over_spring", kBerlin, DepartIn, "12:00:00", "28.03.2099 17:00:00",
                  "29.03.2099 19:00:00", "29.03.2099 07:00:00", "29.03.2099 19:00:00", "29.03.2099 05:00:00"},
        ZonedCase{"berlin_ab_in_from_the_second_hour", kBerlin, DepartIn, "00:10:00", "25.10.2099 01:30:00",
                  "25.10.2099 14:40:00", "25.10.2099 02:40:00", "25.10.2099 14:40:00", "25.10.2099 01:40:00"},
        ZonedCase{"new_york_ab_um_over_spring", kNewYork, DepartAt, "07.03.2099 20:00:00", "15.03.2023 12:00:00",
                  "08.03.2099 09:00:00", "07.03.2099 20:00:00", "08.03.2099 09:00:00", "08.03.2099 01:00:00"},
        ZonedCase{"new_york_an_um_over_autumn", kNewYork, ArriveAt, "01.11.2099 08:00:00", "15.03.2023 12:00:00",
                  "31.10.2099 21:00:00", "31.10.2099 21:00:00", "01.11.2099 08:00:00", "01.11.2099 01:00:00"},
        ZonedCase{"sydney_an_um_over_april", kSydney, ArriveAt, "05.04.2099 08:00:00", "15.03.2023 12:00:00",
                  "04.04.2099 21:00:00", "04.04.2099 21:00:00", "05.04.2099 08:00:00", "04.04.2099 10:00:00"},
        ZonedCase{"sydney_ab_um_over_october", kSydney, DepartAt, "03.10.2099 20:00:00", "15.03.2023 12:00:00",
                  "04.10.2099 09:00:00", "03.10.2099 20:00:00", "04.10.2099 09:00:00", "03.10.2099 10:00:00"},
        ZonedCase{"tokyo_without_a_change", kTokyo, ArriveAt, "29.03.2099 08:00:00", "15.03.2023 12:00:00",
                  "28.03.2099 20:00:00", "28.03.2099 20:00:00", "29.03.2099 08:00:00", "28.03.2099 11:00:00"}  // clang-format on
        ));

// "jetzt" in the hour that comes twice counts from the point in time of the
// clock, not from the first reading of its local time.
TEST(AcrossAChange, JetztInTheSecondHourCountsFromTheClocksInstant) {
    ZonedPage page(kBerlin);
    page.now = UtcTime("25.10.2099 01:30:00");  // 02:30 winter time, the second one
    const MarchTimes times = CalculateTimes(page, DepartNow, 0, German());
    // 01:30 UTC plus twelve hours is 13:30 UTC, or 14:30 winter time. Counting from the first
    // 02:30 would give 13:30.
    EXPECT_EQ(page.results, std::vector<std::string>{"25.10.2099 14:30:00"});
    EXPECT_EQ(page.report.at(5), "Aktuelle Zeit: 25.10.2099 02:30:00");
    EXPECT_EQ(times.reminder, std::nullopt);
}

// An arrival too close is too late by the points in time: twelve hours before
// 08:00 summer time lies 19:00 winter time, which has passed at 19:30.
TEST(AcrossAChange, TooLateIsJudgedOnTheAbsoluteTimeLine) {
    // Subtracting on the face of the clock would put the departure at 20:00, so the first row
    // would wrongly be in time at 19:30. The second row is one second before the real departure at
    // 18:00 UTC.
    for (const auto &[nowUtc, outcome] : {std::pair{"28.03.2099 18:30:00", MarchOutcome::TooLate},
                                          std::pair{"28.03.2099 17:59:59", MarchOutcome::Done}}) {
        ZonedPage page(kBerlin);
        page.now = UtcTime(nowUtc);
        const MarchTimes times =
            CalculateTimes(page, ArriveAt, GermanTime("29.03.2099 08:00:00"), German());
        EXPECT_EQ(times.outcome, outcome) << nowUtc;
    }
}

// Each option reads its input its own way: the arrival "in" by fixed places,
// the others as a date-time text in which a date without a year falls in the
// given year; "jetzt" reads nothing.
TEST(ReadMarchInput, EachOptionReadsItsInputItsOwnWay) {
    // The text carries its year, so the 2000 does not matter. The cases below omit the year and
    // must take 2021 from their call to match.
    const DateTime k16Dec2021At1000 = ReadDateTime("16.12.2021 10:00", German(), 2000);
    const DateTime kOneAndAHalfHours = 0.0625;
    // Rows with a failure never reach the value comparison, so their 0 is a filler. "1:30:00"
    // fails because the hours are the first two characters, here "1:". DepartIn reads a time of
    // day, so 90 minutes and 24 hours are out of range for it.
    const struct {
        MarchMode mode;
        const char *text;
        DateTime value;
        const char *failure;  // nullptr: read
    } cases[] = {
        // clang-format off
        {ArriveAt,  "16.12. 10:00", k16Dec2021At1000,  nullptr},
        {DepartAt,  "16.12. 10:00", k16Dec2021At1000,  nullptr},
        {ArriveIn,  "01:30:00",     kOneAndAHalfHours, nullptr},
        {ArriveIn,  "00:90:00",     kOneAndAHalfHours, nullptr},  // places, not a time of day
        {ArriveIn,  "1:30:00",      0,                 "'1:' ist kein gültiger Integerwert"},
        {DepartIn,  "01:30:00",     kOneAndAHalfHours, nullptr},
        {DepartIn,  "00:90:00",     0,                 "'00:90:00' ist kein gültiger Datums- und Zeitwert"},
        {DepartIn,  "24:00:00",     0,                 "'24:00:00' ist kein gültiger Datums- und Zeitwert"},
        {DepartNow, "hh:mm:ss",     0,                 nullptr},
        // clang-format on
    };
    for (const auto &c : cases) {
        // Adds the text to any failure message, since one test body runs all rows.
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(ReadMarchInput(c.mode, c.text, German(), 2021), c.value);
            // Reached when nothing was thrown, so a row that expects a failure is caught here.
            EXPECT_EQ(c.failure, nullptr);
        } catch (const Failure &failure) {
            // If the row expected no failure, the null pointer does not match the message, and the
            // check fails and prints what was thrown.
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }
}

}  // namespace
}  // namespace qor
