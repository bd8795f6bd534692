/*
 * Checks the chain from two coordinate pairs and a pace to a travel time. RouteDistance gives the
 * straight-line length, ShownDistance cuts it to a whole number, and TravelTimeOf turns length
 * times minutes per field into whole seconds, their split into days to seconds, and a duration in
 * days. The worked figures run the whole chain, while the other tests press on exact fractions,
 * the ends of the 32-bit coordinate range and totals too large for 64 bits. Some paces come from
 * the troop table through ReducedPace, so that quotients with rounded last digits reach the time
 * calculation.
 */
#include "calc/route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "calc/troops.h"
#include "runtime/failure.h"
#include "runtime/locale_settings.h"
#include "runtime/number_text.h"

namespace qor {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The wheels level stays 0, so a row of class Wheels would give its base pace here.
double PaceOf(int row, std::int32_t horses, std::int32_t foot) {
    UpgradeLevels levels;
    levels.horses = horses;
    levels.foot = foot;
    return ReducedPace(kTroopTable[row], levels);
}

struct Figures {
    std::int32_t sx, sy, tx, ty;
    double pace;
    const char *distanceText;  // 15 significant digits
    std::int64_t shown;
    std::int64_t totalSeconds;
    // The split of totalSeconds; for a negative total no part is positive.
    std::int64_t days, hours, minutes, seconds;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing parameter.
void PrintTo(const Figures &f, std::ostream *os) {
    *os << f.sx << ":" << f.sy << " to " << f.tx << ":" << f.ty << " at " << f.pace;
}

class WorkedFigures : public testing::TestWithParam<Figures> {};

TEST_P(WorkedFigures, DistanceSecondsSplitAndDuration) {
    const Figures &f = GetParam();
    const double distance = RouteDistance(f.sx, f.sy, f.tx, f.ty);
    EXPECT_EQ(DecimalText(distance, LocaleSettings{}), f.distanceText);
    EXPECT_EQ(ShownDistance(distance), f.shown);

    const TravelTime t = TravelTimeOf(distance, f.pace);
    EXPECT_EQ(t.totalSeconds, f.totalSeconds);
    EXPECT_EQ(t.days, f.days);
    EXPECT_EQ(t.hours, f.hours);
    EXPECT_EQ(t.minutes, f.minutes);
    EXPECT_EQ(t.seconds, f.seconds);
    // The duration is in days, so the tolerance is under a ten-millionth of a second and would
    // expose a total that is one second off.
    EXPECT_NEAR(t.duration, f.totalSeconds / 86400.0, 1e-12);
}

// The last row traces the sign: 101 * -22.5 is -2272.5 minutes or -136350 seconds, which splits
// into -86400, -46800, -3120 and -30.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkedFigures,
    testing::Values(Figures{10, 10, 13, 14, 9, "5", 5, 2700, 0, 0, 45, 0},
                    // 12.7279220613579 minutes: the fraction of a second is dropped.
                    Figures{0, 0, 1, 1, 9, "1.4142135623731", 1, 763, 0, 0, 12, 43},
                    Figures{0, 0, 10, 10, 11.25, "14.142135623731", 14, 9545, 0, 2, 39, 5},
                    Figures{0, 0, 7, 3, 22.5, "7.61577310586391", 7, 10281, 0, 2, 51, 21},
                    Figures{0, 0, 100, 0, 22.5, "100", 100, 135000, 1, 13, 30, 0},
                    // 8.333333333333334 minutes show as 8.33333333333333: 499 seconds.
                    Figures{0, 0, 1, 0, PaceOf(1, 0, 7), "1", 1, 499, 0, 0, 8, 19},
                    // 59.99999999999999 minutes show as 60: exactly one hour.
                    Figures{0, 0, 11, 0, PaceOf(0, 0, 13), "11", 11, 3600, 0, 1, 0, 0},
                    // The extended value read from 4.2 lies below it: 251 seconds, not 252.
                    Figures{0, 0, 1, 0, PaceOf(6, 5, 0), "1", 1, 251, 0, 0, 4, 11},
                    Figures{0, 0, 64, 0, 22.5, "64", 64, 86400, 1, 0, 0, 0},
                    Figures{5, 5, 5, 5, 22.5, "0", 0, 0, 0, 0, 0, 0},
                    Figures{-5, -5, -2, -1, 9, "5", 5, 2700, 0, 0, 45, 0},
                    Figures{0, 0, 100, 0, 0, "100", 100, 0, 0, 0, 0, 0},
                    // A negative pace (levels below -20) gives negative parts throughout.
                    Figures{0, 0, 1, 0, PaceOf(0, 0, -21), "1", 1, -10800, 0, -3, 0, 0},
                    Figures{0, 0, 0, 101, -22.5, "101", 101, -136350, -1, -13, -52, -30}));

// Exact comparison works because the results are binary fractions: 100 * 22.5 = 2250 minutes, and
// 2250 / 1440 = 1.5625 days.
TEST(TravelTime, DurationOfWholeDaysAndBinaryFractionsIsExact) {
    EXPECT_EQ(TravelTimeOf(64, 22.5).duration, 1.0);
    EXPECT_EQ(TravelTimeOf(100, 22.5).duration, 1.5625);
    EXPECT_EQ(TravelTimeOf(5, 9).duration, 0.03125);
    EXPECT_EQ(TravelTimeOf(0, 22.5).duration, 0.0);
}

TEST(ShownDistance, CutsTowardZero) {
    const struct {
        double distance;
        std::int64_t shown;
    } cases[] = {{0, 0},
                 {1.414, 1},
                 {7.62, 7},
                 {5.999999999, 5},
                 {6, 6},
                 {4294967295.0, 4294967295},
                 {6074000999.95, 6074000999}};
    for (const auto &c : cases) EXPECT_EQ(ShownDistance(c.distance), c.shown) << c.distance;
}

// 46341 is the smallest whole number whose square, 2147488281, exceeds the signed 32-bit maximum.
// From kMin to kMax even the coordinate difference needs more than 32 bits.
TEST(RouteDistance, FarApartCoordinatesGiveTheExactDistance) {
    // Each of these would wrap a 32-bit sum of squares.
    const struct {
        std::int32_t sx, sy, tx, ty;
        double distance;
    } exact[] = {
        {0, 0, 46341, 0, 46341},
        {kMin, 0, kMax, 0, 4294967295.0},
        {0, kMax, 0, kMin, 4294967295.0},
        {0, 0, 1200000000, 1600000000, 2000000000},
        // 3-4-5 triangle with the longest possible hypotenuse: sides
        // 3 * 858993459 and 4 * 858993459 from the lowest corner.
        {kMin, kMin, 429496729, 1288490188, 4294967295.0},
        {kMax, 7, kMax, 7, 0},
    };
    for (const auto &c : exact) {
        EXPECT_EQ(RouteDistance(c.sx, c.sy, c.tx, c.ty), c.distance)
            << c.sx << ":" << c.sy << " to " << c.tx << ":" << c.ty;
    }
    // The diagonal of the whole coordinate range: (2^32 - 1) * sqrt(2).
    const long double diagonal = 4294967295.0L * std::sqrt(2.0L);
    // Neighbouring doubles near 6.07e9 lie about 1e-6 apart, so the tolerance allows only some ten
    // steps.
    EXPECT_NEAR(RouteDistance(kMin, kMin, kMax, kMax), static_cast<double>(diagonal), 1e-5);
    // Each square, 1.6e9, fits in 32 signed bits, but their sum, 3.2e9, does not.
    EXPECT_NEAR(RouteDistance(40000, -40000, 0, 0), 40000 * std::sqrt(2.0), 1e-9);
}

TEST(TravelTime, LongestRouteAtTheSlowestPaceKeepsEverySecond) {
    // About 1.6e14 seconds: far beyond 32 bits, no wrap-around.
    const double distance = RouteDistance(kMin, 0, kMax, 0);
    // 450 is the largest positive pace the table can yield: base 22.5 at level -19 gives 22.5 /
    // 0.05.
    const TravelTime t = TravelTimeOf(distance, 450);
    EXPECT_EQ(t.totalSeconds, std::int64_t{4294967295} * 450 * 60);
    EXPECT_EQ(t.days * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds, t.totalSeconds);
    EXPECT_GE(t.hours, 0);
    EXPECT_LT(t.hours, 24);
    // At over a billion days doubles are about 2.4e-7 apart, so the 1e-12 used for the worked
    // figures would be out of reach.
    EXPECT_NEAR(t.duration, t.totalSeconds / 86400.0, 1e-6);
}

// 1e10 * 1e10 minutes are 6e21 seconds, while a signed 64-bit count ends near 9.2e18.
TEST(TravelTime, SecondsBeyondSixtyFourBitsFail) {
    try {
        TravelTimeOf(1e10, 1e10);
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), "Ungültige Gleitkommaoperation");
    }
}

}  // namespace
}  // namespace qor
