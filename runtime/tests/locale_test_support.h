#pragma once
// Locale settings that several locale tests expect to read from a system.

#include "runtime/locale_settings.h"

namespace qor::test_locales {

// A German locale: decimal comma, dates as 15.12.2026, 24-hour clock.
inline LocaleSettings GermanSettings() {
    LocaleSettings s;
    s.decimalSeparator = ",";
    s.dateSeparator = ".";
    s.shortDatePicture = "dd/mm/yyyy";
    s.hourLeadingZero = true;
    s.clock24 = true;
    return s;
}

// The same German locale as the window tests set it: the picture writes the
// points itself ("dd.MM.yyyy").
inline LocaleSettings GermanDottedSettings() {
    LocaleSettings s = GermanSettings();
    s.shortDatePicture = "dd.MM.yyyy";
    return s;
}

// The US locale: month first, 12-hour clock with AM and PM.
inline LocaleSettings UsSettings() {
    LocaleSettings s;
    s.shortDatePicture = "mm/dd/yyyy";
    s.hourLeadingZero = true;
    s.amDesignator = "AM";
    s.pmDesignator = "PM";
    return s;
}

}  // namespace qor::test_locales
