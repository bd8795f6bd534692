#pragma once
// Maps the texts an operating system gives for its locale items to our
// LocaleSettings. The mapping is plain text work, the same on every platform;
// only reading the items is the platform's (process_locale_*.cpp).

#include <string>

#include "runtime/locale_settings.h"

namespace qor {

// The texts a POSIX locale gives for the items we use (nl_langinfo); an empty
// text means the locale gives nothing for that item.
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
// separator and "/" in the picture. A format with names, weekdays or a field
// missing or twice gives a plain picture in its own order with "/"
// (FallbackDatePicture: "%d %b, %Y" dd/mm/yyyy). The time format gives the hour form
// ("%H", "%I" with a leading zero, "%k", "%l" without; "%H", "%k" 24-hour,
// "%I", "%l" 12-hour), the place of "%p" and the character between hour and
// minutes. Anything that does not map keeps its default. The result is then
// checked as every platform's settings are (CheckedLocaleSettings).
LocaleSettings LocaleSettingsFromItems(const PosixLocaleItems &items);

// The texts Windows gives for the ten locale items (GetLocaleInfoEx), as
// UTF-8; an empty text means the locale gives nothing for that item.
struct WindowsLocaleItems {
    std::string decimal;             // LOCALE_SDECIMAL
    std::string dateSeparator;       // LOCALE_SDATE
    std::string timeSeparator;       // LOCALE_STIME
    std::string shortDate;           // LOCALE_SSHORTDATE, such as "dd.MM.yyyy"
    std::string hourLeadingZero;     // LOCALE_ITLZERO: "0" or "1"
    std::string clock;               // LOCALE_ITIME: "0" 12-hour, "1" 24-hour
    std::string designatorPosition;  // LOCALE_ITIMEMARKPOSN: "0" after, "1" before
    std::string amDesignator;        // LOCALE_S1159
    std::string pmDesignator;        // LOCALE_S2359
    std::string listSeparator;       // LOCALE_SLIST
};

// Maps the Windows texts to our settings. The short date picture maps as the
// POSIX date format does: "d" d, "dd" dd, "M" m, "MM" mm, "yy" yy, "yyyy"
// (or "yyyyy") yyyy, text in single quotes ("''" for a quote) and other
// characters literal; names, eras and a year without leading zeros give a
// plain picture in the picture's own order with "/", as above. A single
// character between the fields becomes the date separator and "/" in the
// picture; when the picture gives none, the date separator item does. A
// separator must be one character, the flags "0" or "1"; anything else keeps
// its default. The result is then checked as every platform's settings are
// (CheckedLocaleSettings).
LocaleSettings LocaleSettingsFromWindowsItems(const WindowsLocaleItems &items);

}  // namespace qor
