// The system's zone on Windows: the rules of the zone set in Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>

#include "runtime/system_zone.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/zone_rules.h"

namespace qor {
namespace {

Instant Utc(const char *germanText) {
    return Instant{
        TimeLineMilliseconds(ReadDateTime(germanText, test_locales::GermanDottedSettings(), 2000))
            .value()};
}

// In January and in July the zone shows its standard and its summer offset,
// one each (or its standard offset twice), as Windows states them.
TEST(WindowsSystemZone, ShowsTheOffsetsWindowsStates) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    ASSERT_NE(GetDynamicTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
    const int standard = -static_cast<int>(zone.Bias + zone.StandardBias) * 60;
    const int summer = zone.DaylightDate.wMonth == 0
                           ? standard
                           : -static_cast<int>(zone.Bias + zone.DaylightBias) * 60;
    const SharedZone system = SystemZone();
    std::array<int, 2> seen = {system->OffsetSecondsAt(Utc("15.01.2099 12:00:00")),
                               system->OffsetSecondsAt(Utc("15.07.2099 12:00:00"))};
    std::array<int, 2> stated = {standard, summer};
    std::sort(seen.begin(), seen.end());
    std::sort(stated.begin(), stated.end());
    EXPECT_EQ(seen, stated);
}

}  // namespace
}  // namespace qor
