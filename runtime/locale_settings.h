#pragma once
// The user's locale items that number and date-time texts depend on. Core
// functions take a value of this type; tests build it directly.

#include <string>

namespace qor {

struct LocaleSettings {
    std::string decimalSeparator = ".";  // one character (UTF-8)
    std::string dateSeparator = "/";     // one character (UTF-8)
    std::string timeSeparator = ":";     // one character (UTF-8)
    std::string shortDatePicture = "m/d/yy";
    bool hourLeadingZero = false;  // "hh" rather than "h"
    bool clock24 = false;          // 24-hour clock rather than 12-hour
    bool designatorFirst = false;  // 12-hour designator before the time
    std::string amDesignator = "am";
    std::string pmDesignator = "pm";
    // The separator of lists, as in CSV files; empty where the system names
    // none (POSIX locales): ListSeparator derives it.
    std::string listSeparator;

    friend bool operator==(const LocaleSettings &, const LocaleSettings &) = default;
};

// The list separator: the locale's own, else ";" where the decimal
// separator is "," and "," elsewhere.
std::string ListSeparator(const LocaleSettings &settings);

// The settings as the program uses them, whatever the platform supplied: a
// date written under them reads back to the same value, and they hold only
// text the edit fields can hold (Windows-1252).
// - A separator that is not one Windows-1252 character takes its default; so
//   does a designator with a character outside Windows-1252.
// - A short date picture of day, month and year with the same single character
//   between them, each optionally followed by blanks ("dd. mm. yyyy"), takes
//   that character as the date separator ("dd/ mm/ yyyy" with ".").
// - A short date picture whose dates would not read back (a mixed separator,
//   words between the fields, no year, ...), or that holds a character outside
//   Windows-1252, gives way to a plain picture in the locale's own order
//   (FallbackDatePicture: "yyyy/mm/dd" for "yyyy年mm月dd日") with the default
//   date separator; a picture without day, month or year to the default one.
// - A list separator that is not one Windows-1252 character is left to
//   ListSeparator to derive.
// - Should the times still not read back, the time separator and the
//   designators take their defaults, and failing that every item.
LocaleSettings CheckedLocaleSettings(LocaleSettings settings);

}  // namespace qor
