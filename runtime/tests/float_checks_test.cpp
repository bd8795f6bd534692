#include "runtime/float_checks.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "runtime/failure.h"
#include "runtime/number_text.h"
#include "runtime/tests/test_platform.h"

namespace qor {
namespace {

// Operands the compiler cannot fold: the operations run at run time and raise
// the processor's flags.
volatile double zero = 0.0;
volatile double one = 1.0;
volatile double minusOne = -1.0;
volatile double largest = DBL_MAX;
volatile double tiny = DBL_MIN;
volatile double infinity = HUGE_VAL;
volatile long double zeroExtended = 0.0L;
volatile long double largestExtended = LDBL_MAX;
volatile double sink;
volatile long double sinkExtended;

// Runs `operation` between a FloatChecks and its Check(); gives the failure
// message or "".
std::string FailureOf(const std::function<void()> &operation) {
    try {
        FloatChecks checks;
        operation();
        checks.Check();
    } catch (const Failure &failure) {
        return failure.what();
    }
    return "";
}

TEST(FloatChecks, RaisesTheFailureOfEachOperation) {
    const struct {
        const char *name;
        std::function<void()> operation;
        std::string message;
    } cases[] = {
        {"plain arithmetic", [] { sink = one / 3 + largest / 2; }, ""},
        {"underflow", [] { sink = tiny * tiny; }, ""},
        {"division by zero", [] { sink = one / zero; }, kDivisionByZero},
        {"extended division by zero", [] { sinkExtended = 1.0L / zeroExtended; }, kDivisionByZero},
        {"zero by zero", [] { sink = zero / zero; }, kInvalidOperation},
        {"infinity minus infinity", [] { sink = infinity - infinity; }, kInvalidOperation},
        {"overflow", [] { sink = largest * 2; }, kOverflow},
        {"extended overflow", [] { sinkExtended = largestExtended * 2; }, kOverflow},
        {"raised together: division first",
         [] { std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO); }, kDivisionByZero},
        {"raised together: invalid before overflow",
         [] { std::feraiseexcept(FE_OVERFLOW | FE_INVALID); }, kInvalidOperation},
    };
    for (const auto &c : cases) EXPECT_EQ(FailureOf(c.operation), c.message) << c.name;
}

// An invalid operation inside a library function counts as well. MinGW-w64's
// square root reports a negative argument only through errno, so Windows has
// no such case here.
TEST(PosixFloatChecks, SquareRootOfMinusOneIsInvalid) {
    if (test_platform::OnWindows()) GTEST_SKIP() << "MinGW-w64's sqrt raises no flag";
    EXPECT_EQ(FailureOf([] { sink = std::sqrt(minusOne); }), kInvalidOperation);
}

TEST(FloatChecks, ConstructionForgetsEarlierFailures) {
    sink = one / zero;
    sink = largest * 2;
    FloatChecks checks;
    EXPECT_NO_THROW(checks.Check());
}

TEST(FloatChecks, ReadingAnOutOfRangeDecimalIsItsOwnFailure) {
    FloatChecks checks;
    EXPECT_THROW(ReadDecimal("1e99999", LocaleSettings{}), Failure);
    EXPECT_EQ(ReadDecimal("1e-99999", LocaleSettings{}), 0.0L);
    EXPECT_NO_THROW(checks.Check());
}

}  // namespace
}  // namespace qor
