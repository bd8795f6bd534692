#include "calc/route.h"

#include <cmath>
#include <string>

#include "runtime/failure.h"
#include "runtime/locale_settings.h"
#include "runtime/number_text.h"

namespace qor {

double RouteDistance(std::int32_t startX, std::int32_t startY, std::int32_t targetX,
                     std::int32_t targetY) {
    // Differences of two 32-bit coordinates need 33 bits and their squares up
    // to 64, so they are formed in 64-bit unsigned arithmetic. Each square is
    // exact as an extended value (64-bit significand); their sum is rounded
    // once. For maps of any size the game uses (sum below 2^31) every step is
    // exact, and only the square root rounds.
    const auto difference = [](std::int32_t a, std::int32_t b) -> std::uint64_t {
        const std::int64_t d = std::int64_t{a} - std::int64_t{b};
        return static_cast<std::uint64_t>(d < 0 ? -d : d);
    };
    const std::uint64_t dx = difference(startX, targetX);
    const std::uint64_t dy = difference(startY, targetY);
    const long double squared =
        static_cast<long double>(dx * dx) + static_cast<long double>(dy * dy);
    return static_cast<double>(std::sqrt(squared));
}

std::int64_t ShownDistance(double distance) {
    return static_cast<std::int64_t>(std::trunc(distance));
}

TravelTime TravelTimeOf(double distance, double armyPace) {
    // The minutes go through their 15-digit decimal text and are read back, so
    // the travel time is computed from what the report would show. The
    // separator does not change the value, so the default settings serve.
    const LocaleSettings plain;
    const long double minutes = static_cast<long double>(distance) * armyPace;
    const long double shownMinutes = ReadDecimal(DecimalText(minutes, plain), plain);
    const long double exactSeconds = shownMinutes * 60.0L;
    // Whole seconds, cut toward zero. Real routes stay far below the 64-bit
    // range; anything beyond it (or not a number) cannot be converted.
    if (!(std::fabs(exactSeconds) < 9.2e18L)) throw Failure(kInvalidOperation);

    TravelTime t;
    t.totalSeconds = static_cast<std::int64_t>(exactSeconds);
    t.days = t.totalSeconds / 86400;
    const std::int64_t rest = t.totalSeconds % 86400;
    t.hours = rest / 3600;
    const std::int64_t rest2 = rest % 3600;
    t.minutes = rest2 / 60;
    t.seconds = rest2 % 60;
    const long double fraction =
        static_cast<long double>(t.minutes * 60 + t.seconds + t.hours * 3600) / 86400.0L;
    t.duration = static_cast<double>(t.days) + static_cast<double>(fraction);
    return t;
}

}  // namespace qor
