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

    friend bool operator==(const LocaleSettings &, const LocaleSettings &) = default;
};

}  // namespace qor
