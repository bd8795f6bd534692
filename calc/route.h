#pragma once
// Straight-line distance between two fields and the travel time at a pace.

#include <cstdint>

#include "runtime/datetime.h"

namespace qor {

// Exact for any pair of 32-bit coordinates (computed wide, no wrap-around).
double RouteDistance(std::int32_t startX, std::int32_t startY, std::int32_t targetX,
                     std::int32_t targetY);

// The distance cut toward zero.
std::int64_t ShownDistance(double distance);

struct TravelTime {
    std::int64_t totalSeconds = 0;
    // The same span split into days, hours, minutes and seconds.
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    DateTime duration = 0;  // the same span as a DateTime
};

TravelTime TravelTimeOf(double distance, double armyPace);

}  // namespace qor
