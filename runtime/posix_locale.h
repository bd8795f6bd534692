#pragma once
// The locale settings of the running process, taken from its POSIX locale
// (LC_ALL, LC_NUMERIC, LC_TIME, LANG).
//
// The "C" and "POSIX" locales (with or without an encoding, such as C.UTF-8)
// stand for "no locale chosen": their categories keep the defaults of
// LocaleSettings rather than giving their own formats.

#include <string>

#include "runtime/locale_settings.h"

namespace qor {

// Reads the environment's locale; an item the locale cannot supply keeps its default.
// Each category is named by LC_ALL, else its own variable (LC_NUMERIC for the
// decimal separator, LC_TIME for the rest), else LANG, else "C".
LocaleSettings ProcessLocaleSettings();

// The same for a named locale such as "de_DE.UTF-8" (numeric and time categories
// both from that name); the defaults when the locale is not installed or the
// name is null. An empty name means the environment's locale.
LocaleSettings LocaleSettingsOf(const char *localeName);

// The texts a locale gives for the items we use (nl_langinfo); an empty text
// means the locale gives nothing for that item.
struct PosixLocaleItems {
    std::string radixChar;       // RADIXCHAR
    std::string dateFormat;      // D_FMT, strftime conversions
    std::string timeFormat;      // T_FMT
    std::string timeFormatAmPm;  // T_FMT_AMPM, the 12-hour form ("%r")
    std::string amString;        // AM_STR
    std::string pmString;        // PM_STR
};

// Maps the locale's texts to our settings. The date format becomes the short
// date picture ("%d" dd, "%e" d, "%m" mm, "%y" yy, "%Y" yyyy; "%D" and "%F"
// expanded) when it holds each of day, month and year once and nothing it
// cannot express; a single character between the fields becomes the date
// separator and "/" in the picture. The time format gives the hour form
// ("%H", "%I" with a leading zero, "%k", "%l" without; "%H", "%k" 24-hour,
// "%I", "%l" 12-hour), the place of "%p" and the character between hour and
// minutes. Anything that does not map keeps its default. The result is then
// checked as every platform's settings are (CheckedLocaleSettings).
LocaleSettings LocaleSettingsFromItems(const PosixLocaleItems &items);

}  // namespace qor
