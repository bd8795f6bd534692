/*
 * Pins the troop table and the pace arithmetic built on it. Rows are checked first, then
 * ReducedPace for single kinds, then ArmyPace and SlowestTroop, which both take the maximum of the
 * reduced paces over ticked rows. Expected paces are mostly compared exactly, so a change in the
 * order or precision of the arithmetic can fail a test even when the result looks the same in
 * print.
 */
#include "calc/troops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/failure.h"

namespace qor {
namespace {

// Row indices into kTroopTable, not independent ids: reordering the table means changing these as
// well.
constexpr int kPikeniere = 0, kSchildtraeger = 1, kSchwertkaempfer = 2, kBeritteneKaempfer = 6,
              kRitter = 7, kTribok = 9, kTransportschiff = 11, kSiedlungstruppe = 12,
              kMissionar = 13, kHeerfuehrer = 14;

// All three parameters have the same type, so swapped arguments compile silently; the order is
// horses, foot, wheels.
UpgradeLevels Levels(std::int32_t horses, std::int32_t foot, std::int32_t wheels) {
    UpgradeLevels levels;
    levels.horses = horses;
    levels.foot = foot;
    levels.wheels = wheels;
    return levels;
}

// Turns the outcome into text so that a test can compare the message itself. Only Failure is
// caught; another exception type would leave the helper and fail the test.
std::string FailureOf(const TroopKind &kind, const UpgradeLevels &levels) {
    try {
        ReducedPace(kind, levels);
    } catch (const Failure &failure) {
        return failure.what();
    }
    return "no failure";
}

// The window's check boxes show the rows in this order (the window tests
// check their captions and that each box sets its own row's pace).
TEST(TroopTable, RowsInCheckBoxOrderWithPacesAndClasses) {
    struct Row {
        const char *caption;
        double pace;
        UpgradeClass upgrade;
    };
    // Umlauts are spelled as UTF-8 bytes. A hex escape swallows every hex digit after it, so the
    // letter that follows one must not be 0-9 or a-f.
    const Row expected[kTroopCount] = {
        {"Pikeniere (9min/Feld - upgrade)", 9, UpgradeClass::Foot},
        {"Schildtr\xC3\xA4ger (11,25min/Feld - upgrade)", 11.25, UpgradeClass::Foot},
        {"Schwertk\xC3\xA4mpfer (9min/Feld - upgrade)", 9, UpgradeClass::Foot},
        {"Berserker (11,25min/Feld - upgrade)", 11.25, UpgradeClass::Foot},
        {"Kundschafter (4,5min/Feld - upgrade)", 4.5, UpgradeClass::Horses},
        {"Packesel (4,5min/Feld - upgrade)", 4.5, UpgradeClass::Horses},
        {"berittene K\xC3\xA4mpfer (5,25min/Feld - upgrade)", 5.25, UpgradeClass::Horses},
        {"Ritter (6min/Feld - upgrade)", 6, UpgradeClass::Horses},
        {"Schwere Kavallerie (7,5min/Feld - upgrade)", 7.5, UpgradeClass::Horses},
        {"Tribok (18min/Feld - upgrade)", 18, UpgradeClass::Wheels},
        {"Belagerungsturm (18.75min/Feld - upgrade)", 18.75, UpgradeClass::Wheels},
        {"Transportschiff (5.25min/Feld - upgrade)", 5.25, UpgradeClass::Wheels},
        {"Siedlungstruppe (22.5min/Feld - upgrade)", 22.5, UpgradeClass::Foot},
        {"Missionar (22.5min/Feld - upgrade)", 22.5, UpgradeClass::None},
        {"Heerf\xC3\xBChrer (4.5min/Feld - upgrade)", 4.5, UpgradeClass::Foot},
    };
    // If kTroopCount grew, the array above would be padded with zeroed rows; the literal 15 stops
    // the test before those are compared.
    ASSERT_EQ(kTroopTable.size(), 15u);
    for (int row = 0; row < kTroopCount; ++row) {
        SCOPED_TRACE(expected[row].caption);
        // Exact comparison is sound because these paces are multiples of 0.25, which a double
        // holds without rounding.
        EXPECT_EQ(kTroopTable[row].basePace, expected[row].pace);
        EXPECT_EQ(kTroopTable[row].upgrade, expected[row].upgrade);
    }
}

struct PaceCase {
    int row;
    UpgradeLevels levels;
    double expected;  // compared bit for bit
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PaceCase. Levels print as horses/foot/wheels.
void PrintTo(const PaceCase &c, std::ostream *os) {
    *os << "row " << c.row << " at " << c.levels.horses << "/" << c.levels.foot << "/"
        << c.levels.wheels;
}

class ReducedPaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(ReducedPaceTest, GivesThePaceToTheLastBit) {
    const PaceCase &c = GetParam();
    // EXPECT_DOUBLE_EQ would accept a few units in the last place and so miss the rounding
    // difference this suite looks for.
    EXPECT_EQ(ReducedPace(kTroopTable[c.row], c.levels), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ReducedPaceTest,
    testing::Values(
        PaceCase{kPikeniere, Levels(0, 0, 0), 9}, PaceCase{kPikeniere, Levels(0, 10, 0), 6},
        PaceCase{kRitter, Levels(4, 0, 0), 5}, PaceCase{kTribok, Levels(0, 0, 20), 9},
        // Double intermediates would give 5.454545454545455 here.
        PaceCase{kPikeniere, Levels(0, 13, 0), 5.454545454545454},
        PaceCase{kPikeniere, Levels(0, 5, 0), 7.2},
        PaceCase{kSchildtraeger, Levels(0, 7, 0), 8.333333333333334},
        PaceCase{kBeritteneKaempfer, Levels(5, 0, 0), 4.2},
        PaceCase{kPikeniere, Levels(0, -10, 0), 18}, PaceCase{kPikeniere, Levels(0, -21, 0), -180},
        PaceCase{kHeerfuehrer, Levels(0, 10, 0), 3},
        // Each kind takes the level of its own class only.
        PaceCase{kPikeniere, Levels(10, 0, 10), 9}, PaceCase{kRitter, Levels(0, 10, 10), 6},
        PaceCase{kTribok, Levels(10, 10, 0), 18},
        PaceCase{kSiedlungstruppe, Levels(20, 20, 0), 11.25},
        PaceCase{kSiedlungstruppe, Levels(20, 0, 20), 22.5},
        PaceCase{kHeerfuehrer, Levels(20, 0, 0), 4.5},
        PaceCase{kTransportschiff, Levels(0, 20, 0), 5.25},
        PaceCase{kTransportschiff, Levels(0, 0, 20), 2.625},
        PaceCase{kMissionar, Levels(100, 100, 100), 22.5},
        PaceCase{kMissionar, Levels(-20, -20, -20), 22.5}));

TEST(ReducedPace, EqualsTheNearestDoubleOfTheExactQuotientForEveryKindAndLevel) {
    // b * 20 and 20 + L are exact doubles, so one division rounds the exact
    // quotient b / (1 + L/20) to the nearest double.
    for (int row = 0; row < kTroopCount; ++row) {
        const TroopKind &kind = kTroopTable[row];
        // A kind without a class is treated as level 0, so its pace stays at the base and the
        // quotient below would not match.
        if (kind.upgrade == UpgradeClass::None) continue;
        for (std::int32_t level = -1000; level <= 1000; ++level) {
            // The divisor 20 + level is zero here and ReducedPace throws.
            if (level == -20) continue;
            // Giving all classes the same level spares the loop from picking the one that applies
            // to the row.
            const UpgradeLevels levels = Levels(level, level, level);
            const double expected = kind.basePace * 20 / (20 + level);
            ASSERT_EQ(ReducedPace(kind, levels), expected) << "row " << row << " level " << level;
        }
    }
}

TEST(ReducedPace, ExtremeLevelsStayFinite) {
    const TroopKind &kind = kTroopTable[kPikeniere];
    // Five times either limit exceeds 32 bits, so this guards the widening to 64 bits inside
    // ReducedPace.
    for (std::int32_t level :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(level);
        const double pace = ReducedPace(kind, Levels(0, level, 0));
        // The literal 20.0 makes the sum a double; an integer 20 + level would overflow at the
        // maximum.
        EXPECT_DOUBLE_EQ(pace, 180.0 / (20.0 + level));
    }
}

TEST(ReducedPace, LevelMinusTwentyOfTheKindsClassDividesByZero) {
    // Five times -20 is -100, so the level term is 1 / -9, which cancels 1 / 9 to exactly zero.
    EXPECT_EQ(FailureOf(kTroopTable[kPikeniere], Levels(0, -20, 0)),
              "Gleitkommadivision durch Null");
    EXPECT_EQ(FailureOf(kTroopTable[kRitter], Levels(-20, 0, 0)), "Gleitkommadivision durch Null");
    EXPECT_EQ(FailureOf(kTroopTable[kTribok], Levels(0, 0, -20)), "Gleitkommadivision durch Null");
    // Another class at -20 does not matter.
    EXPECT_EQ(FailureOf(kTroopTable[kRitter], Levels(0, -20, -20)), "no failure");
}

struct ArmyCase {
    const char *name;
    // The list does not own its numbers, so a case must not outlive the array it is initialised
    // in.
    std::initializer_list<int> ticked;
    UpgradeLevels levels;
    double expected;
};

TEST(ArmyPace, IsThePaceOfTheSlowestTickedKind) {
    // With two negative paces the larger still wins: at -40, Pikeniere gives -9 and Ritter -6, so
    // the army's pace is -6. A maximum started at 0 would wrongly return 0.
    const ArmyCase cases[] = {
        {"none ticked", {}, Levels(0, 0, 0), 0},
        {"none ticked, level -20 unused", {}, Levels(-20, -20, -20), 0},
        {"base paces", {kSchildtraeger, kRitter}, Levels(0, 0, 0), 11.25},
        {"same level", {kSchildtraeger, kSchwertkaempfer}, Levels(0, 10, 0), 7.5},
        {"reduced below another", {kPikeniere, kRitter}, Levels(0, 20, 0), 6},
        {"slow kind last", {kRitter, kPikeniere}, Levels(0, 0, 0), 9},
        {"missionary", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, Levels(3, 7, 2), 22.5},
        {"army leader", {kHeerfuehrer}, Levels(0, 10, 0), 3},
        {"negative pace alone", {kPikeniere}, Levels(0, -21, 0), -180},
        {"negative pace with another", {kPikeniere, kRitter}, Levels(0, -21, 0), 6},
        {"two negative paces", {kPikeniere, kRitter}, Levels(-40, -40, 0), -6},
    };
    for (const ArmyCase &c : cases) {
        // The braces clear every flag; without them the unticked rows would hold indeterminate
        // values.
        TickedTroops ticked{};
        for (int row : c.ticked) ticked[row] = true;
        EXPECT_EQ(ArmyPace(ticked, c.levels), c.expected) << c.name;
    }
}

// The kind whose pace is the army's: the plan's troop for the ticked army.
TEST(SlowestTroop, IsTheKindThatSetsTheArmysPace) {
    const struct {
        const char *name;
        std::vector<int> ticked;
        UpgradeLevels levels;
        // A table row, or -1 when nothing is ticked. Rows 3 and 1 tie at 11.25, and the strict
        // comparison keeps row 1 whatever order they are ticked in.
        int expected;
    } cases[] = {
        {"none ticked", {}, Levels(0, 0, 0), -1},
        {"base paces", {kSchildtraeger, kRitter}, Levels(0, 0, 0), kSchildtraeger},
        {"reduced below another", {kPikeniere, kRitter}, Levels(0, 20, 0), kRitter},
        {"equal paces: the upper row", {3, kSchildtraeger}, Levels(0, 0, 0), kSchildtraeger},
        {"missionary", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, Levels(3, 7, 2), 13},
        {"negative pace alone", {kPikeniere}, Levels(0, -21, 0), kPikeniere},
    };
    for (const auto &c : cases) {
        TickedTroops ticked{};
        for (int row : c.ticked) ticked[row] = true;
        EXPECT_EQ(SlowestTroop(ticked, c.levels), c.expected) << c.name;
    }
}

TEST(ArmyPace, FailsOnlyForATickedKindAtLevelMinusTwenty) {
    TickedTroops ticked{};
    ticked[kRitter] = true;
    // Pikeniere would throw at this foot level, but an unticked row is skipped before its pace is
    // computed.
    EXPECT_EQ(ArmyPace(ticked, Levels(0, -20, 0)), 6);
    ticked[kPikeniere] = true;
    EXPECT_THROW(ArmyPace(ticked, Levels(0, -20, 0)), Failure);
}

}  // namespace
}  // namespace qor
