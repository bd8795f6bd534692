/*
 * Splits a single realtime clock reading into local date and time fields; on failure the output
 * stays untouched.
 */
#include <time.h>

#include "runtime/local_clock.h"

namespace qor {

bool ReadLocalClock(LocalTime &now) {
    timespec clock{};
    if (clock_gettime(CLOCK_REALTIME, &clock) != 0) return false;
    tm local{};
    if (localtime_r(&clock.tv_sec, &local) == nullptr) return false;
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    // Division truncates, so 999'999'999 ns gives 999 and never 1000.
    now.millisecond = static_cast<int>(clock.tv_nsec / 1'000'000);
    return true;
}

}  // namespace qor
