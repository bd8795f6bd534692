#pragma once
// The operating system's local clock (local_clock_posix.cpp, local_clock_win32.cpp).

namespace qor {

// A local date and time of day to the millisecond.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;  // 0 to 60 (a leap second, where the system shows one)
    int millisecond = 0;
};

// Reads the clock; false when the system cannot give the local time.
bool ReadLocalClock(LocalTime &now);

}  // namespace qor
