#pragma once
// Locale settings that several locale tests expect to read from a system.

#include <string>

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

// Year first with "-" between the numbers ("2026-12-15"), a 12-hour clock with
// German designators in front of the time.
inline LocaleSettings YearFirstSettings() {
    LocaleSettings s;
    s.dateSeparator = "-";
    s.shortDatePicture = "yyyy/mm/dd";
    s.designatorFirst = true;
    s.amDesignator = "vorm.";
    s.pmDesignator = "nachm.";
    return s;
}

// The defaults with another decimal separator.
inline LocaleSettings WithDecimalSeparator(const std::string &separator) {
    LocaleSettings s;
    s.decimalSeparator = separator;
    return s;
}

}  // namespace qor::test_locales
