#pragma once
// DateTime values, the clock and date-time texts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/locale_settings.h"

namespace qor {

// Days since midnight at the start of 30 December 1899, local time; the
// fraction is the time of day. For negative values the whole part (toward
// zero) is the day and the size of the fraction the time of day.
using DateTime = double;

// The failure of DateTimeText for a value whose date cannot be written.
inline constexpr const char *kDateOutOfRange =
    "Das Datum liegt außerhalb des darstellbaren Bereichs";

// Local date and time of day to the millisecond; 0 when the system cannot
// give the local time.
DateTime CurrentDateTime();

// The clock that a part of the program reads: CurrentDateTime, or in the
// tests one that they set.
using Clock = std::function<DateTime()>;

// The calendar year of a point in time, such as the current year for
// ReadDateTime from a clock's reading; 0 for a value whose date cannot be
// written (see DateTimeText).
int YearOf(DateTime value);

// The point in time in whole milliseconds since the epoch on the continuous
// time line: the value's day and its time of day, rounded once to the
// millisecond, so that a time of day that rounds to the end of its day is the
// next day's midnight, before the epoch as after. None for a value that is not
// a number or lies farther from the epoch than any date (10^10 days).
std::optional<std::int64_t> TimeLineMilliseconds(DateTime value);

// The value of a point on the time line.
DateTime FromTimeLineMilliseconds(std::int64_t ms);

// A duration (a count of days, positive or negative) added to or taken from a
// point in time along the continuous time line. Below 0 the stored value runs
// against the clock within its day, so plain arithmetic would move a time of
// day the wrong way: the point and the duration are taken exactly, added,
// rounded once to the millisecond and stored back. Where the point and the
// result both lie at or after the epoch, the result is the plain sum or
// difference, bit for bit.
DateTime AddDuration(DateTime value, DateTime duration);
DateTime SubtractDuration(DateTime value, DateTime duration);

// Whether value lies strictly later in time than other; for values at or after
// the epoch this is value > other.
bool IsLater(DateTime value, DateTime other);

// The short date, then a blank and the long time unless it is midnight to the
// second. Fails with kDateOutOfRange for a date outside the years 1 to 9999
// and for a value that is not a number.
std::string DateTimeText(DateTime value, const LocaleSettings &locale);

// The short date and the long time of a value apart; the time is written also
// at midnight. Fails as DateTimeText does.
struct DateAndTime {
    std::string date;
    std::string time;
};
DateAndTime DateAndTimeTexts(DateTime value, const LocaleSettings &locale);

// Reads a date, a date and a time, or a time alone. Two-digit years and dates
// without a year use currentYear. Fails with
// "'<text>' ist kein gültiger Datums- und Zeitwert".
DateTime ReadDateTime(std::string_view text, const LocaleSettings &locale, int currentYear);

// A duration typed as "hh:mm:ss", read by fixed places: characters 1 and 2 are
// the hours, 4 and 5 the minutes, 7 and 8 the seconds, each read with
// ReadWholeNumber in this order. Characters 3 and 6 are not looked at, nor is
// anything after the eighth; a shorter text gives shorter or empty parts.
// Parts above 59 simply add up, so up to 99 hours can be given. Fails with the
// whole-number failure that names the first part that is not a whole number.
DateTime ReadFixedPlaceDuration(std::string_view text);

}  // namespace qor
