/*
 * Copies the local time unadjusted, since SYSTEMTIME holds full years and counts months from 1.
 */
#include <windows.h>

#include "runtime/local_clock.h"

namespace qor {

bool ReadLocalClock(LocalTime &now) {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    now.year = local.wYear;
    now.month = local.wMonth;
    now.day = local.wDay;
    now.hour = local.wHour;
    now.minute = local.wMinute;
    now.second = local.wSecond;
    now.millisecond = local.wMilliseconds;
    // GetLocalTime returns no status to pass on.
    return true;
}

}  // namespace qor
