#pragma once
// The computer's clock and the system's time zone (system_zone_posix.cpp,
// system_zone_win32.cpp).

#include "runtime/zone_rules.h"

namespace qor {

// The computer's clock on the absolute time line, to the millisecond.
Instant SystemNow();

// The system's zone rules ("Systemzeit"): on POSIX systems those of the C
// library, which honours TZ; on Windows those of the zone set in Windows. Made
// without reading them: they are read at the first offset asked for.
SharedZone SystemZone();

}  // namespace qor
