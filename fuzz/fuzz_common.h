#pragma once
// Helpers shared by the fuzz targets.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/locale_settings.h"

namespace qor::fuzz {

// Stops the run with a message: a property that must hold did not.
[[noreturn]] inline void Broken(const char *what, std::string_view detail) {
    std::fprintf(stderr, "property broken: %s: [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void Require(bool holds, const char *what, std::string_view detail) {
    if (!holds) Broken(what, detail);
}

// A few locale settings a user may have: the defaults (12-hour, "am"/"pm"),
// German, and a year-first one with a designator in front.
inline LocaleSettings PickLocale(unsigned char selector) {
    LocaleSettings locale;
    switch (selector % 3) {
        case 1:
            locale.decimalSeparator = ",";
            locale.dateSeparator = ".";
            locale.shortDatePicture = "dd.mm.yyyy";
            locale.hourLeadingZero = true;
            locale.clock24 = true;
            break;
        case 2:
            locale.dateSeparator = "-";
            locale.shortDatePicture = "yyyy-mm-dd";
            locale.hourLeadingZero = true;
            locale.designatorFirst = true;
            locale.amDesignator = "vorm.";
            locale.pmDesignator = "nachm.";
            break;
        default:
            break;
    }
    return locale;
}

}  // namespace qor::fuzz
