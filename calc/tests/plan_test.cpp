/*
 * Checks how a plan of marches becomes departure times and the texts made from them. A Plan holds
 * marches and a spacing, and WorkOutPlan combines it with a zone's rules into rows sorted by
 * departure, each with an index back into the plan. Those rows feed the table cells, the time
 * left, the three copy formats and the reminders. A random test holds the rows against the single
 * calculation, run on a page kept in memory. The last tests cover the list separator and the
 * notices about the game clock and doubtful arrival times.
 */
#include "calc/plan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calc/march.h"
#include "calc/troops.h"
#include "places/castle_entry.h"
#include "runtime/failure.h"
#include "runtime/locale_settings.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

const LocaleSettings kGerman = test_locales::GermanDottedSettings();

// The parameter tables keep their times as text and the test bodies convert them, so this does not
// run while the tables are being built.
DateTime At(const char *germanText) {
    return ReadDateTime(germanText, kGerman, 2021);
}

// Local times of a zone without changes, each its own point in time.
const ZoneRules &kUtc = ZoneWithoutChanges();
// With an offset of zero the local time and the point in time read the same.
ZonedTime Utc(DateTime local) {
    return {local, 0};
}

// Standard time is one hour ahead of UTC; the minus sign is right because this notation counts
// hours west. Summer time runs from the last Sunday in March at 02:00 to the last Sunday in
// October at 03:00.
const SharedZone kBerlin = RuleZone("CET-1CEST,M3.5.0,M10.5.0/3");

std::string Text(DateTime value) {
    return DateTimeText(value, kGerman);
}

EntryList Castles(std::initializer_list<const char *> entries) {
    EntryList list;
    for (const char *entry : entries) list.push_back(entry);
    return list;
}

// Troop numbers as PlanMarch stores them, from 0 to kTroopCount - 1. Some tests use bare numbers
// instead, such as 12, which the copies show as Siedlungstruppe.
constexpr int kPikeniere = 0;
constexpr int kSchildtraeger = 1;
constexpr int kBerittene = 6;

// The calculation page of a single calculation "Ankunft - > Abmarsch, um", in memory.
class OnePage : public MarchPage {
  public:
    CastleFields castle;
    std::string targetX, targetY;
    int troop = 0;
    DateTime now = 0;
    // Held by the page itself, because Zone() hands out a reference into it.
    SharedZone zone = FixedZone(0);
    // Set by ShowNotice and not reset by the page, so each calculation needs a new page.
    bool noticed = false;

    std::string FieldText(MarchField field) const override {
        switch (field) {
            case MarchField::StartX:
                return castle.x;
            case MarchField::StartY:
                return castle.y;
            case MarchField::TargetX:
                return targetX;
            case MarchField::TargetY:
                return targetY;
            case MarchField::Horses:
                return castle.horses;
            case MarchField::Foot:
                return castle.foot;
            case MarchField::Wheels:
                return castle.wheels;
        }
        // Reached just for a value outside the listed fields; without it the function could end
        // without returning a string.
        return {};
    }
    // Exactly one row counts as ticked, which is how the page passes on the troop.
    bool TroopTicked(int row) const override { return row == troop; }
    // Report, result and target are discarded because the test takes the times from what
    // CalculateTimes returns.
    void ClearReport() override {}
    void AppendReportLine(const std::string &) override {}
    void ShowResult(const std::string &) override {}
    void RecordTarget(const std::string &) override {}
    // The test reads a notice as the single calculation's way of saying that the departure has
    // passed.
    void ShowNotice(const std::string &) override { noticed = true; }
    DateTime Now() override { return now; }
    const ZoneRules &Zone() const override { return *zone; }
};

// Each march of a plan departs when a single calculation of the same castle,
// target, troop and arrival says, and is too late exactly when it says so: in
// a zone without changes, and in Berlin over the nights the clocks are put
// forward (29.03.2099) and back (25.10.2099), arrivals in the skipped and the
// repeated hour among them.
TEST(WorkOutPlan, EveryDepartureIsTheSingleCalculations) {
    struct Around {
        const char *now;
        SharedZone zone;
    };
    const Around arounds[] = {{"15.12.2021 08:00:00", FixedZone(0)},
                              {"28.03.2099 08:00:00", kBerlin},
                              {"24.10.2099 08:00:00", kBerlin}};
    std::mt19937 random(29);
    std::uniform_int_distribution<int> coordinate(-300, 300);
    std::uniform_int_distribution<int> level(0, 30);
    std::uniform_int_distribution<int> troop(0, kTroopCount - 1);
    // Up to 2880 minutes after now: in the Berlin cases that spans from 08:00 on the day before
    // the change to 08:00 on the day after it, and short draws give marches that are already too
    // late.
    std::uniform_int_distribution<int> minutes(0, 2 * 24 * 60);
    for (const Around &around : arounds) {
        SCOPED_TRACE(around.now);
        const DateTime now = ReadDateTime(around.now, kGerman, 2021);
        const ZoneRules &zone = *around.zone;
        int acrossTheChange = 0;
        for (int round = 0; round < 300; ++round) {
            const std::string entry =
                std::to_string(coordinate(random)) + ":" + std::to_string(coordinate(random)) +
                ":Burg:" + std::to_string(level(random)) + ":" + std::to_string(level(random)) +
                ":" + std::to_string(level(random));
            // A DateTime counts days, so minutes are divided by 1440: 90 minutes add 0.0625.
            const PlanMarch march{entry, coordinate(random), coordinate(random), troop(random),
                                  now + minutes(random) / 1440.0};
            Plan plan;
            plan.Add(march);
            const std::vector<PlannedMarch> rows = WorkOutPlan(plan, zone);
            ASSERT_EQ(rows.size(), 1u);
            ASSERT_EQ(rows[0].fault, "");

            OnePage page;
            // The page gets the same entry split into its fields, as text, so both ways of
            // calculating start from one castle.
            page.castle = SplitCastleEntry(entry);
            page.targetX = std::to_string(march.targetX);
            page.targetY = std::to_string(march.targetY);
            page.troop = march.troop;
            page.now = now;
            page.zone = around.zone;
            const MarchTimes times =
                CalculateTimes(page, MarchMode::ArriveAt, march.arrival, kGerman);
            SCOPED_TRACE(entry + " onto " + page.targetX + ":" + page.targetY);
            EXPECT_EQ(page.noticed, TimeLeftText(rows[0], ResolveLocal(zone, now)) == kPlanTooLate);
            // Departures are compared just for marches still in time; for a late one the agreement
            // on being late is the whole check.
            if (!page.noticed) {
                // Compared as text, which shows whole seconds, so tiny differences in the day
                // fractions do not count.
                EXPECT_EQ(Text(rows[0].departure), Text(times.departure));
                // Different offsets at departure and arrival mean that the march runs across the
                // change of the clock.
                if (rows[0].departureOffsetSeconds !=
                    ResolveLocal(zone, march.arrival).offsetSeconds) {
                    ++acrossTheChange;
                }
            }
            EXPECT_EQ(Text(rows[0].arrival), Text(march.arrival));
        }
        // The rows in Berlin do cross the change of the clock.
        if (around.zone == kBerlin) {
            // Guards the test itself: without enough marches across the change, agreement would
            // say little about it.
            EXPECT_GT(acrossTheChange, 10);
        }
    }
}

// A march of 45 minutes onto an arrival after the clock is put forward
// departs 45 real minutes before it, and the time left counts real seconds.
TEST(WorkOutPlan, AcrossTheNightTheClockIsPutForward) {
    Plan plan;
    // From 3:4 to 0:0 is 5 fields, at 9 minutes each 45 minutes. The arrival at 03:30 summer time
    // is 01:30 UTC, so the departure is 00:45 UTC, which the clock shows as 01:45 winter time.
    // Subtracting on the clock face would give 02:45, a time that does not exist that night.
    plan.Add({"3:4:A:0:0:0", 0, 0, kPikeniere, At("29.03.2099 03:30:00")});
    const PlannedMarch row = WorkOutPlan(plan, *kBerlin).at(0);
    EXPECT_EQ(Text(row.departure), "29.03.2099 01:45:00");
    EXPECT_EQ(row.departureOffsetSeconds, 3600);
    // 01:00 winter time is 00:00 UTC, 45 real minutes before the departure, although the clock
    // face will by then have lost an hour before the arrival.
    const ZonedTime one = ResolveLocal(*kBerlin, At("29.03.2099 01:00:00"));
    EXPECT_EQ(TimeLeftText(row, one), "0:45:00");
    EXPECT_EQ(PlanReminders({row}, plan).at(0).departureAt, row.departureAt);
    // The local departure with its offset and the stored instant must name the same moment, since
    // reminders use the one and texts the other.
    EXPECT_EQ(row.departureAt, InstantOf(ResolveLocal(*kBerlin, row.departure)));
}

// In the hour that comes twice, the time left follows the point in time now,
// not the face of the clock: at the second 02:30 a departure at 02:40 of the
// first pass is gone.
TEST(WorkOutPlan, TimeLeftInTheHourThatComesTwice) {
    Plan plan;
    // The arrival at 03:25 winter time is 02:25 UTC; 45 minutes earlier is 01:40 UTC, in the
    // second pass of the repeated hour.
    plan.Add({"3:4:A:0:0:0", 0, 0, kPikeniere, At("25.10.2099 03:25:00")});
    const PlannedMarch row = WorkOutPlan(plan, *kBerlin).at(0);
    EXPECT_EQ(Text(row.departure), "25.10.2099 02:40:00");  // the second pass, in winter time
    EXPECT_EQ(row.departureOffsetSeconds, 3600);
    // The same clock face twice, told apart by its offset: 02:30 at 7200 seconds is 00:30 UTC and
    // leaves 70 minutes, while at 3600 seconds it is 01:30 UTC and leaves 10.
    EXPECT_EQ(TimeLeftText(row, {At("25.10.2099 02:30:00"), 7200}), "1:10:00");
    EXPECT_EQ(TimeLeftText(row, {At("25.10.2099 02:30:00"), 3600}), "0:10:00");
    EXPECT_EQ(TimeLeftText(row, {At("25.10.2099 02:50:00"), 3600}), "zu spät");
}

struct TravelCase {
    const char *name;
    // Form x:y:name:horses:foot:wheels, where the last three are the levels.
    const char *castle;
    int troop;
    // Days, hours, minutes and seconds, without leading zeros.
    const char *travel;
};

class Travel : public testing::TestWithParam<TravelCase> {};

// The worked travel times, each under its castle's own levels, onto 0:0.
TEST_P(Travel, UnderTheCastlesLevels) {
    const TravelCase &c = GetParam();
    Plan plan;
    plan.Add({c.castle, 0, 0, c.troop, At("15.12.2021 10:00:00")});
    const PlannedMarch row = WorkOutPlan(plan, kUtc).at(0);
    EXPECT_EQ(PlanCellText(plan, row, PlanColumn::Travel, Utc(0), kGerman), c.travel);
}

INSTANTIATE_TEST_SUITE_P(
    Plan, Travel,
    testing::Values(TravelCase{"FiveFields", "3:4:A:0:0:0", kPikeniere, "0:0:45:0"},
                    TravelCase{"FootLevelSeven", "1:0:A:9:7:9", kSchildtraeger, "0:0:8:19"},
                    TravelCase{"FootLevelThirteen", "11:0:A:0:13:0", kPikeniere, "0:1:0:0"},
                    TravelCase{"HorsesLevelFive", "1:0:A:5:0:0", kBerittene, "0:0:4:11"},
                    TravelCase{"OneDayAndMore", "100:0:A:0:0:0", 12, "1:13:30:0"},
                    TravelCase{"StartIsTarget", "0:0:A:0:0:0", 13, "0:0:0:0"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(PlanFill, OneMarchPerCastleReplacingOnlyThatTargetsMarches) {
    Plan plan;
    plan.Fill(Castles({"1:1:Alt:0:0:0"}), 10, 10, kPikeniere, At("15.12.2021 10:00:00"));
    plan.Fill(Castles({"2:2:Bleibt:0:0:0"}), 20, 20, kPikeniere, At("15.12.2021 11:00:00"));
    // Marches already planned onto 10:10 are replaced and the one onto 20:20 stays. An entry that
    // does not read is left out and returned with its reason, and the entries after it are still
    // added.
    const std::vector<std::string> left = plan.Fill(
        Castles({"3:4:Nord:0:0:0", "x:4:Kaputt:0:0:0", "6:8:Süd:1:2:3", "1:2:Ohne Stufen"}), 10, 10,
        kSchildtraeger, At("15.12.2021 12:00:00"));

    EXPECT_EQ(left,
              (std::vector<std::string>{"x:4:Kaputt:0:0:0: 'x' ist kein gültiger Integerwert",
                                        "1:2:Ohne Stufen: '' ist kein gültiger Integerwert"}));
    // The kept march comes first and the new ones follow in the order of the castle list.
    const std::vector<PlanMarch> expected = {
        {"2:2:Bleibt:0:0:0", 20, 20, kPikeniere, At("15.12.2021 11:00:00")},
        {"3:4:Nord:0:0:0", 10, 10, kSchildtraeger, At("15.12.2021 12:00:00")},
        {"6:8:Süd:1:2:3", 10, 10, kSchildtraeger, At("15.12.2021 12:00:00")},
    };
    EXPECT_EQ(plan.Marches(), expected);
}

TEST(PlanAdd, RefusesACastleThatDoesNotReadAndAnUnknownTroop) {
    Plan plan;
    try {
        plan.Add({"1:2:A:0:zwei:0", 0, 0, 0, 0});
        FAIL() << "added";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), "'zwei' ist kein gültiger Integerwert");
    }
    // kTroopCount is one past the last valid number, so this is the nearest one that must be
    // refused.
    EXPECT_THROW(plan.Add({"1:2:A:0:0:0", 0, 0, kTroopCount, 0}), Failure);
    // Both refusals must leave the plan as it was, with nothing half added.
    EXPECT_TRUE(plan.empty());
}

TEST(WorkOutPlan, SoonestDepartureFirstEqualOnesInThePlansOrderFaultsLast) {
    Plan plan;
    const DateTime ten = At("15.12.2021 10:00:00");
    // The departures are 09:51, a fault, 09:15, 09:51 and 10:15. That gives the order 2, 0, 3, 4,
    // with 0 before 3 because equal times keep the plan's order, and the fault at 1 last. A horses
    // level of -20 still reads as a number; it fails later, when 1 - 20 * 0.05 makes the divisor
    // zero.
    plan.Assign({{"0:0:Nah:0:0:0", 0, 1, kPikeniere, ten},   // 9 minutes
                 {"0:0:Stufe:-20:0:0", 0, 1, 5, ten},        // divides by zero
                 {"0:0:Fern:0:0:0", 0, 5, kPikeniere, ten},  // 45 minutes
                 {"0:0:Gleich:0:0:0", 1, 0, kPikeniere, ten},
                 {"0:0:Später:0:0:0", 0, 5, kPikeniere, At("15.12.2021 11:00:00")}},
                0);
    std::vector<std::size_t> order;
    for (const PlannedMarch &row : WorkOutPlan(plan, kUtc)) order.push_back(row.index);
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 0, 3, 4, 1}));
    const PlannedMarch faulty = WorkOutPlan(plan, kUtc).back();
    // A march that cannot be worked out shows its reason in the column for the time left; its
    // castle stays readable and its departure stays empty.
    EXPECT_EQ(PlanCellText(plan, faulty, PlanColumn::Left, Utc(ten), kGerman),
              "Gleitkommadivision durch Null");
    EXPECT_EQ(PlanCellText(plan, faulty, PlanColumn::Castle, Utc(ten), kGerman), "Stufe");
    EXPECT_EQ(PlanCellText(plan, faulty, PlanColumn::Departure, Utc(ten), kGerman), "");
}

// Arrivals onto one target follow each other by the spacing, in the plan's
// order; the marches onto another target keep their own.
TEST(WorkOutPlan, SpacingInAnOrderTheUserChanges) {
    Plan plan;
    plan.Fill(Castles({"3:4:Erste:0:0:0", "3:4:Zweite:0:0:0", "3:4:Führer:0:0:0"}), 0, 0,
              kPikeniere, At("15.12.2021 10:00:00"));
    plan.Add({"3:4:Anderswo:0:0:0", 6, 8, kPikeniere, At("15.12.2021 10:00:00")});
    plan.SetSpacing(2);
    // Captures the plan by reference, so the second call sees the changed order. Rows come sorted
    // by departure, so each text is stored under row.index to get back to the plan's order.
    const auto arrivals = [&] {
        std::vector<std::string> texts(plan.size());
        for (const PlannedMarch &row : WorkOutPlan(plan, kUtc)) {
            texts[row.index] =
                row.castleName + " " + Text(row.arrival) + " ab " + Text(row.departure);
        }
        return texts;
    };
    // The third march onto 0:0 lands 2 * 2 seconds after the first, and its departure moves by the
    // same 4 seconds, as the travel time is unchanged. The march onto 6:8 has no other before it
    // on its target and is not shifted.
    EXPECT_EQ(arrivals(),
              (std::vector<std::string>{"Erste 15.12.2021 10:00:00 ab 15.12.2021 09:15:00",
                                        "Zweite 15.12.2021 10:00:02 ab 15.12.2021 09:15:02",
                                        "Führer 15.12.2021 10:00:04 ab 15.12.2021 09:15:04",
                                        "Anderswo 15.12.2021 10:00:00 ab 15.12.2021 09:15:00"}));

    EXPECT_FALSE(plan.MoveLater(2));  // lands last already
    EXPECT_FALSE(plan.MoveEarlier(0));
    EXPECT_FALSE(plan.MoveLater(3));  // alone on its target
    // The result is the new index, or nothing if the march cannot move. Index 0 is a success, so
    // callers must test for a value and not for zero.
    EXPECT_EQ(plan.MoveEarlier(2), 1u);
    EXPECT_EQ(plan.MoveEarlier(1), 0u);
    // The spacing goes by place: the march now in front lands at 10:00:00 and the two it passed
    // land later.
    EXPECT_EQ(arrivals(),
              (std::vector<std::string>{"Führer 15.12.2021 10:00:00 ab 15.12.2021 09:15:00",
                                        "Erste 15.12.2021 10:00:02 ab 15.12.2021 09:15:02",
                                        "Zweite 15.12.2021 10:00:04 ab 15.12.2021 09:15:04",
                                        "Anderswo 15.12.2021 10:00:00 ab 15.12.2021 09:15:00"}));
    // A negative spacing is stored as zero.
    plan.SetSpacing(-5);
    EXPECT_EQ(plan.Spacing(), 0);
}

struct LeftCase {
    const char *name;
    const char *now;
    const char *left;
};

class TimeLeft : public testing::TestWithParam<LeftCase> {};

// A march that departs at 09:15:00.
TEST_P(TimeLeft, CountsWholeSecondsUntilTheDeparture) {
    const LeftCase &c = GetParam();
    Plan plan;
    plan.Add({"3:4:A:0:0:0", 0, 0, kPikeniere, At("15.12.2021 10:00:00")});
    const PlannedMarch row = WorkOutPlan(plan, kUtc).at(0);
    // Takes the row and the time now, so a worked-out row can be shown again each second without
    // calculating the plan anew.
    EXPECT_EQ(TimeLeftText(row, Utc(At(c.now))), c.left);
    EXPECT_EQ(PlanCellText(plan, row, PlanColumn::Left, Utc(At(c.now)), kGerman), c.left);
}

// Part of a second counts as a whole one: at 09:14:59,400 there are 0.6 seconds left, shown as
// 0:00:01. At exactly 09:15:00 nothing is left and the march is too late. Hours run on past 24 and
// do not turn into days: from 03:14:59 to 09:15:00 on the next day is 30:00:01.
INSTANTIATE_TEST_SUITE_P(
    Plan, TimeLeft,
    testing::Values(LeftCase{"HoursMinutesSeconds", "15.12.2021 08:12:57", "1:02:03"},
                    LeftCase{"MoreThanADay", "14.12.2021 03:14:59", "30:00:01"},
                    LeftCase{"PartOfTheLastSecond", "15.12.2021 09:14:59,400", "0:00:01"},
                    LeftCase{"TheLastSecond", "15.12.2021 09:14:59", "0:00:01"},
                    LeftCase{"AtTheDeparture", "15.12.2021 09:15:00", "zu spät"},
                    LeftCase{"AfterIt", "15.12.2021 09:15:00,001", "zu spät"},
                    LeftCase{"LongAfter", "16.12.2021 12:00:00", "zu spät"}),
    [](const auto &param) { return std::string(param.param.name); });

// Two marches: one with a name and one without, the second too late.
Plan TwoMarches() {
    Plan plan;
    // The name holds a semicolon and quotation marks, the characters that CSV has to protect.
    plan.Add({"3:4:Nord; \"alt\":0:0:0", 0, 0, kPikeniere, At("15.12.2021 10:00:00")});
    // The empty name between the colons leaves the coordinates as the castle's label. One field
    // takes 22:30 minutes, so the departure is 07:47:30, before the 08:00:00 that the tests use as
    // now; being the earlier one, it is listed first although it was added second.
    plan.Add({"-1:0::0:0:0", 0, 0, 12, At("15.12.2021 08:10:00")});
    return plan;
}

TEST(PlanCopies, TabSeparatedWithTheHeaderLine) {
    const Plan plan = TwoMarches();
    // Copies add the coordinates to a castle's name, where the table cell shows the name alone.
    EXPECT_EQ(PlanTabText(plan, WorkOutPlan(plan, kUtc), Utc(At("15.12.2021 08:00:00")), kGerman),
              "Burg\tZiel\tTruppe\tLaufzeit\tAbmarsch\tAnkunft\tNoch\n"
              "-1:0\t0:0\tSiedlungstruppe\t0:0:22:30\t15.12.2021 07:47:30\t15.12.2021 "
              "08:10:00\tzu spät\n"
              "Nord; \"alt\" (3:4)\t0:0\tPikeniere\t0:0:45:0\t15.12.2021 09:15:00\t15.12.2021 "
              "10:00:00\t1:15:00\n");
}

TEST(PlanCopies, BbCodeForAForum) {
    const Plan plan = TwoMarches();
    // Inside the coord tags a bar separates x and y; the cells are separated by [|] and the header
    // cells by [||].
    EXPECT_EQ(PlanBbCode(plan, WorkOutPlan(plan, kUtc), Utc(At("15.12.2021 08:00:00")), kGerman),
              "[table]\n"
              "[**]Burg[||]Ziel[||]Truppe[||]Laufzeit[||]Abmarsch[||]Ankunft[||]Noch[/**]\n"
              "[*][coord]-1|0[/coord][|][coord]0|0[/coord][|]Siedlungstruppe[|]0:0:22:30[|]"
              "15.12.2021 07:47:30[|]15.12.2021 08:10:00[|]zu spät[/*]\n"
              "[*]Nord; \"alt\" ([coord]3|4[/coord])[|][coord]0|0[/coord][|]Pikeniere[|]0:0:45:0[|]"
              "15.12.2021 09:15:00[|]15.12.2021 10:00:00[|]1:15:00[/*]\n"
              "[/table]\n");
}

TEST(PlanCopies, CsvWithTheLocalesListSeparator) {
    const Plan plan = TwoMarches();
    const ZonedTime now = Utc(At("15.12.2021 08:00:00"));
    // A field holding the separator or a quotation mark is put in quotes, with the marks inside
    // doubled. Lines end in CRLF, unlike in the other two copies.
    EXPECT_EQ(PlanCsv(plan, WorkOutPlan(plan, kUtc), now, kGerman),
              "Burg;Ziel;Truppe;Laufzeit;Abmarsch;Ankunft;Noch\r\n"
              "-1:0;0:0;Siedlungstruppe;0:0:22:30;15.12.2021 07:47:30;15.12.2021 08:10:00;zu "
              "spät\r\n"
              "\"Nord; \"\"alt\"\" (3:4)\";0:0;Pikeniere;0:0:45:0;15.12.2021 09:15:00;15.12.2021 "
              "10:00:00;1:15:00\r\n");
    LocaleSettings us = test_locales::UsSettings();
    const std::string csv = PlanCsv(plan, WorkOutPlan(plan, kUtc), now, us);
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "Burg,Ziel,Truppe,Laufzeit,Abmarsch,Ankunft,Noch");
    // With a comma as separator the semicolon needs no protection, yet the field is still quoted
    // because of the quotation marks in it.
    EXPECT_NE(csv.find("\r\n\"Nord; \"\"alt\"\" (3:4)\",0:0,"), std::string::npos) << csv;
    us.listSeparator = "|";
    // Without rows the header line is still written.
    EXPECT_EQ(PlanCsv(plan, {}, now, us), "Burg|Ziel|Truppe|Laufzeit|Abmarsch|Ankunft|Noch\r\n");
}

// A reminder for each march that can be worked out, by its coordinates.
TEST(PlanReminders, OneForEveryMarchWorkedOut) {
    Plan plan;
    plan.Add({"3:4:Nord:0:0:0", 0, 0, kPikeniere, At("15.12.2021 10:00:00")});
    // The first march is copied into the argument before Assign runs, so replacing the plan's list
    // cannot disturb it. The second has the level that divides by zero and must give no reminder.
    plan.Assign({plan.Marches()[0],
                 {"-1:0:X:-20:0:0", 5, 6, 5, At("15.12.2021 10:00:00")},
                 {"-1:2::0:0:0", 5, 6, 12, At("15.12.2021 10:00:00")}},
                0);
    const std::vector<DepartureReminder> reminders = PlanReminders(WorkOutPlan(plan, kUtc), plan);
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0].start, "-1:2");
    EXPECT_EQ(reminders[0].target, "5:6");
    // The distance is the root of 36 + 16, about 7.211 fields, at 22.5 minutes some 9734.99
    // seconds. The travel time is cut to 9734 whole seconds, 2:42:14, which gives 07:17:46;
    // rounding would give 07:17:45.
    EXPECT_EQ(Text(reminders[0].departure), "15.12.2021 07:17:46");
    EXPECT_EQ(reminders[1].start, "3:4");
    EXPECT_EQ(reminders[1].target, "0:0");
    EXPECT_EQ(Text(reminders[1].departure), "15.12.2021 09:15:00");
}

TEST(ListSeparator, TheLocalesOwnElseDerivedFromTheDecimalSeparator) {
    // The default settings have no list separator, so a comma is used until the decimal separator
    // is itself a comma; then a semicolon keeps numbers and fields apart. A separator of the
    // locale's own wins over both.
    LocaleSettings settings;
    EXPECT_EQ(ListSeparator(settings), ",");
    settings.decimalSeparator = ",";
    EXPECT_EQ(ListSeparator(settings), ";");
    settings.listSeparator = "\t";
    EXPECT_EQ(ListSeparator(settings), "\t");
}

// Beside the clock, in words, only while the clock is not the computer's.
TEST(PlanClock, NoticeInWords) {
    struct Case {
        ClockSetting setting;
        const char *notice;
    };
    // A positive lead reads "vor" and a negative one "nach" without its sign, in seconds with the
    // locale's decimal separator: -1500 milliseconds become 1,5. Exactly one second takes the
    // singular. A zero lead or an empty zone drops its part, and two parts are joined by a
    // semicolon.
    const Case cases[] = {
        {{0, ""}, ""},
        {{2000, ""}, "Die Spieluhr geht 2 Sekunden vor"},
        {{-1500, ""}, "Die Spieluhr geht 1,5 Sekunden nach"},
        {{1000, ""}, "Die Spieluhr geht 1 Sekunde vor"},
        {{0, "Europe/Berlin"}, "Zeitzone des Spiels: Europe/Berlin"},
        {{3'600'000, "America/New_York"},
         "Die Spieluhr geht 3600 Sekunden vor; Zeitzone des Spiels: America/New_York"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClockNoticeText(c.setting, kGerman), c.notice) << c.notice;
    }
}

// A wished arrival in the hour skipped or repeated says which reading is taken.
TEST(PlanClock, ArrivalInTheHourSkippedOrRepeated) {
    // A skipped time is moved on by the missing hour, 02:30 to 03:30.
    EXPECT_EQ(ArrivalReadingText(*kBerlin, At("29.03.2099 02:30:00"), kGerman),
              "Die Ankunft 29.03.2099 02:30:00 fällt in die Stunde, die beim Vorstellen der Uhr "
              "ausfällt; genommen wird 29.03.2099 03:30:00.");
    EXPECT_EQ(ArrivalReadingText(*kBerlin, At("25.10.2099 02:30:00"), kGerman),
              "Die Ankunft 25.10.2099 02:30:00 kommt zweimal vor, da die Uhr zurückgestellt "
              "wird; genommen wird die erste, vor dem Zurückstellen.");
    // The doubtful hour runs from 02:00:00 up to but not including 03:00:00, so the times just
    // outside it give no text on either night.
    for (const char *once : {"29.03.2099 01:59:59", "29.03.2099 03:00:00", "25.10.2099 03:00:00",
                             "25.10.2099 01:59:59"}) {
        EXPECT_EQ(ArrivalReadingText(*kBerlin, At(once), kGerman), "") << once;
    }
    EXPECT_EQ(ArrivalReadingText(kUtc, At("29.03.2099 02:30:00"), kGerman), "");
}

}  // namespace
}  // namespace qor
