#include "runtime/local_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

namespace qor {
namespace {

using Fields = std::tuple<int, int, int, int, int, int>;

Fields LocalFields(std::time_t t) {
    const std::tm local = *std::localtime(&t);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The system's clock and the C library's local time agree: a reading lies
// between the local times of the seconds before and after it.
TEST(ReadLocalClock, IsTheLocalTimeOfTheCLibrary) {
    const std::time_t before = std::time(nullptr);
    LocalTime now;
    ASSERT_TRUE(ReadLocalClock(now));
    const std::time_t after = std::time(nullptr);

    const Fields reading{now.year, now.month, now.day, now.hour, now.minute, now.second};
    EXPECT_LE(LocalFields(before), reading);
    EXPECT_LE(reading, LocalFields(after));
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
}  // namespace qor
