#include "runtime/locale_items.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/datetime.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

using test_locales::GermanSettings;
using test_locales::UsSettings;

// ------------------------------------------------- POSIX texts

TEST(LocaleSettingsFromItems, NothingSuppliedKeepsTheDefaults) {
    EXPECT_EQ(LocaleSettingsFromItems(PosixLocaleItems{}), LocaleSettings{});
}

TEST(LocaleSettingsFromItems, GermanAndUsItems) {
    EXPECT_EQ(LocaleSettingsFromItems({",", "%d.%m.%Y", "%T", "", "", ""}), GermanSettings());
    EXPECT_EQ(LocaleSettingsFromItems({".", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM"}),
              UsSettings());
}

TEST(LocaleSettingsFromItems, DateFormats) {
    const struct {
        const char *format;
        const char *picture;    // null: the default picture stays
        const char *separator;  // the date separator that results
    } cases[] = {
        {"%d.%m.%Y", "dd/mm/yyyy", "."},
        {"%D", "mm/dd/yy", "/"},
        {"%F", "yyyy/mm/dd", "-"},
        {"%e.%-m.%y", "d/m/yy", "."},
        {"%-d/%_m/%Y", "d/m/yyyy", "/"},
        {"%0e %m %Y", "dd/mm/yyyy", " "},
        {"%Ey-%Om-%Od", "yy/mm/dd", "-"},
        {"%d\xC2\xB7%m\xC2\xB7%Y", "dd/mm/yyyy", "\xC2\xB7"},
        // The separator may also close the date.
        {"%Y.%m.%d.", "yyyy/mm/dd/", "."},
        // One character followed by blanks: that character is the separator.
        {"%d. %m. %Y", "dd/ mm/ yyyy", "."},
        {"%Y. %m. %d.", "yyyy/ mm/ dd/", "."},
        // Dates that reading could not take back, or characters outside
        // Windows-1252: the locale's order, two-digit day and month, its year.
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "yyyy/mm/dd", "/"},
        {"%d de %m de %Y", "dd/mm/yyyy", "/"},
        {"%d/%m-%Y", "dd/mm/yyyy", "/"},
        {"%d.%m/%Y", "dd/mm/yyyy", "/"},
        {"%d%m%Y", "dd/mm/yyyy", "/"},
        {"%%%d.%m.%Y", "dd/mm/yyyy", "/"},
        // What a short date picture cannot hold: the same.
        {"%a %d.%m.%Y", "dd/mm/yyyy", "/"},
        {"%d. %B %Y", "dd/mm/yyyy", "/"},
        {"%d.%m", "dd/mm/yy", "/"},
        {"%d.%m.%Y %d", "dd/mm/yyyy", "/"},
        {"%d '\"%m.%Y", "dd/mm/yyyy", "/"},
        // No day, month or year at all: the default picture.
        {"%x", nullptr, "/"},
    };
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.dateFormat = c.format;
        const LocaleSettings s = LocaleSettingsFromItems(items);
        EXPECT_EQ(s.shortDatePicture, c.picture ? c.picture : "m/d/yy") << c.format;
        EXPECT_EQ(s.dateSeparator, c.separator) << c.format;
    }
}

TEST(LocaleSettingsFromItems, MappedDatePicturesWriteTheLocalesDates) {
    constexpr double k5Mar2026 = 46086;
    const struct {
        const char *format;
        const char *text;
    } cases[] = {
        {"%d.%m.%Y", "05.03.2026"},
        {"%e/%m/%y", "5/03/26"},
        {"%d. %m. %Y", "05. 03. 2026"},
        {"%Y.%m.%d.", "2026.03.05."},
        {"%d de %m de %Y", "05/03/2026"},
        {"%d.%m/%Y", "05/03/2026"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "2026/03/05"},
    };
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.dateFormat = c.format;
        EXPECT_EQ(DateTimeText(k5Mar2026, LocaleSettingsFromItems(items)), c.text) << c.format;
    }
}

// A date format that cannot be used as it stands: the locale's own order of
// day, month and year, which reading takes from the first of them, two-digit
// day and month, the locale's year width and "/". One row per kind of format.
TEST(LocaleSettingsFromItems, UnusableDateFormatsKeepTheLocalesOrder) {
    constexpr double k15Dec2026 = 46371;
    const struct {
        const char *what;
        const char *format;
        const char *text;  // 15.12.2026
    } cases[] = {
        {"year first with CJK characters", "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
         "2026/12/15"},
        {"a month name", "%d %b, %Y", "15/12/2026"},
        {"a month name first", "%B %e, %Y", "12/15/2026"},
        {"mixed separators", "%d/%m-%Y", "15/12/2026"},
        {"a weekday and a name before the date", "%A %d %b %Y", "15/12/2026"},
        {"words around the fields, the year first", "%a, %Y.eko %bren %da", "2026/12/15"},
        {"a two-digit year", "%d %b %y", "15/12/26"},
        {"no year", "%d. %B", "15/12/26"},
        {"nothing of a date", "%x", "12/15/26"},
    };
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.dateFormat = c.format;
        const LocaleSettings s = LocaleSettingsFromItems(items);
        EXPECT_EQ(DateTimeText(k15Dec2026, s), c.text) << c.what;
        EXPECT_EQ(ReadDateTime(c.text, s, 2000), k15Dec2026) << c.what;
    }
}

TEST(LocaleSettingsFromItems, TimeFormats) {
    const struct {
        const char *format;
        const char *amPmFormat;
        bool leadingZero;
        bool clock24;
        bool designatorFirst;
        const char *separator;
    } cases[] = {
        {"%H:%M:%S", "", true, true, false, ":"},
        {"%T", "", true, true, false, ":"},
        {"%R", "", true, true, false, ":"},
        {"%k:%M:%S", "", false, true, false, ":"},
        {"%-H.%M.%S", "", false, true, false, "."},
        {"%0k:%M", "", true, true, false, ":"},
        {"%I:%M:%S %p", "", true, false, false, ":"},
        {"%l:%M:%S %p", "", false, false, false, ":"},
        {"%p %I:%M:%S", "", true, false, true, ":"},
        {"%P%l.%M", "", false, false, true, "."},
        {"%r", "", true, false, false, ":"},  // the usual 12-hour form
        {"%r", "%p %l:%M:%S", false, false, true, ":"},
        // A 12-hour hour without a designator: the 12-hour form places it.
        {"%I:%M:%S", "%p %I:%M:%S", true, false, true, ":"},
        {"%I:%M:%S", "%I:%M:%S %p", true, false, false, ":"},
        // The separator must be one character, the same before the seconds.
        {"%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92", "", true, true, false, ":"},
        {"%H h %M", "", true, true, false, ":"},
        {"%H:%M.%S", "", true, true, false, ":"},
        {"%H%M%S", "", true, true, false, ":"},
        {"%Hh%M", "", true, true, false, "h"},
        // No hour: the clock items keep their defaults.
        {"%M:%S", "", false, false, false, ":"},
        {"%X", "", false, false, false, ":"},
    };
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.timeFormat = c.format;
        items.timeFormatAmPm = c.amPmFormat;
        const LocaleSettings s = LocaleSettingsFromItems(items);
        EXPECT_EQ(s.hourLeadingZero, c.leadingZero) << c.format;
        EXPECT_EQ(s.clock24, c.clock24) << c.format;
        EXPECT_EQ(s.designatorFirst, c.designatorFirst) << c.format;
        EXPECT_EQ(s.timeSeparator, c.separator) << c.format;
    }
}

TEST(LocaleSettingsFromItems, SeparatorsAndDesignators) {
    const struct {
        const char *radix;
        const char *decimalSeparator;
    } radixCases[] = {
        {",", ","},
        {"", "."},
        {"ab", "."},
        {"\xD9\xAB", "."},  // Arabic decimal separator: outside Windows-1252
        {"\xC2\xB7", "\xC2\xB7"},
        {"\xD9", "."},  // cut off
        {"\xFF", "."},
        {"\xD9\xAB\xD9\xAB", "."},
    };
    for (const auto &c : radixCases) {
        PosixLocaleItems items;
        items.radixChar = c.radix;
        EXPECT_EQ(LocaleSettingsFromItems(items).decimalSeparator, c.decimalSeparator) << c.radix;
    }

    PosixLocaleItems items;
    items.amString = "vorm.";
    items.pmString = "";
    LocaleSettings s = LocaleSettingsFromItems(items);
    EXPECT_EQ(s.amDesignator, "vorm.");
    EXPECT_EQ(s.pmDesignator, "pm");
    items.amString = "";
    items.pmString = "\xE5\x8D\x88\xE5\xBE\x8C";
    s = LocaleSettingsFromItems(items);
    EXPECT_EQ(s.amDesignator, "am");
    EXPECT_EQ(s.pmDesignator, "pm");  // outside Windows-1252
    items.pmString = "apr\xC3\xA8s";
    EXPECT_EQ(LocaleSettingsFromItems(items).pmDesignator, "apr\xC3\xA8s");
}

// ------------------------------------------------- Windows texts

WindowsLocaleItems WindowsItems(const char *shortDate, const char *dateSeparator = "") {
    WindowsLocaleItems items;
    items.shortDate = shortDate;
    items.dateSeparator = dateSeparator;
    return items;
}

TEST(LocaleSettingsFromWindowsItems, NothingSuppliedKeepsTheDefaults) {
    EXPECT_EQ(LocaleSettingsFromWindowsItems(WindowsLocaleItems{}), LocaleSettings{});
}

TEST(LocaleSettingsFromWindowsItems, GermanAndUsItems) {
    EXPECT_EQ(
        LocaleSettingsFromWindowsItems({",", ".", ":", "dd.MM.yyyy", "1", "1", "0", "", "", ""}),
        GermanSettings());
    LocaleSettings us = UsSettings();
    us.shortDatePicture = "m/d/yyyy";
    us.hourLeadingZero = false;
    EXPECT_EQ(
        LocaleSettingsFromWindowsItems({".", "/", ":", "M/d/yyyy", "0", "0", "0", "AM", "PM", ""}),
        us);
}

TEST(LocaleSettingsFromWindowsItems, ShortDatePictures) {
    const struct {
        const char *picture;
        const char *dateSeparator;  // the date separator item
        const char *mapped;         // null: the default picture
        const char *separator;      // the date separator that results
    } cases[] = {
        {"dd.MM.yyyy", "", "dd/mm/yyyy", "."},
        {"d.M.yy", ".", "d/m/yy", "."},
        {"M/d/yyyy", "/", "m/d/yyyy", "/"},
        {"yyyy-MM-dd", "-", "yyyy/mm/dd", "-"},
        {"yyyyy-MM-dd", "-", "yyyy/mm/dd", "-"},
        {"dd\xC2\xB7MM\xC2\xB7yyyy", "", "dd/mm/yyyy", "\xC2\xB7"},
        // The picture's separator is the one its dates show.
        {"dd.MM.yyyy", "-", "dd/mm/yyyy", "."},
        {"yyyy.MM.dd.", ".", "yyyy/mm/dd/", "."},
        // Quoted text is literal text; two quotes in it stand for one, and a
        // quote that is not closed runs to the end.
        {"dd'.'MM'.'yyyy", "", "dd/mm/yyyy", "."},
        {"dd''''MM''''yyyy", "", "dd/mm/yyyy", "'"},
        {"dd.MM.yyyy'.", "", "dd/mm/yyyy/", "."},
        // One character followed by blanks: that character is the separator.
        {"dd. MM. yyyy", "", "dd/ mm/ yyyy", "."},
        {"yyyy. M. d.", ". ", "yyyy/ m/ d/", "."},
        // Dates that reading could not take back, or characters outside
        // Windows-1252: the locale's order, two-digit day and month, its year.
        {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "", "yyyy/mm/dd", "/"},
        {"dd 'de' MM 'de' yyyy", "", "dd/mm/yyyy", "/"},
        {"dd.MM.yyyy 'o''clock'", "", "dd/mm/yyyy", "/"},
        {"dd.MM/yyyy", "", "dd/mm/yyyy", "/"},
        {"ddMMyyyy", "", "dd/mm/yyyy", "/"},
        // What a short date picture cannot hold: the same, with "/" also
        // where the date separator item gives another.
        {"dddd, d. MMMM yyyy", ".", "dd/mm/yyyy", "/"},
        {"d. MMM yyyy", "", "dd/mm/yyyy", "/"},
        {"MMMM d, yyyy", "", "mm/dd/yyyy", "/"},
        {"gg yyyy/MM/dd", "/", "yyyy/mm/dd", "/"},
        {"y.M.d", "", "yy/mm/dd", "/"},
        {"yyy.M.d", "", "yyyy/mm/dd", "/"},
        {"dd.MM", "", "dd/mm/yy", "/"},
        {"dd.MM.yyyy dd", "", "dd/mm/yyyy", "/"},
        {"dd' \"'''MM.yyyy", "", "dd/mm/yyyy", "/"},
        // No day, month or year at all: the default picture.
        {"dddd", "-", nullptr, "-"},
    };
    for (const auto &c : cases) {
        const LocaleSettings s =
            LocaleSettingsFromWindowsItems(WindowsItems(c.picture, c.dateSeparator));
        EXPECT_EQ(s.shortDatePicture, c.mapped ? c.mapped : "m/d/yy") << c.picture;
        EXPECT_EQ(s.dateSeparator, c.separator) << c.picture;
    }
}

TEST(LocaleSettingsFromWindowsItems, MappedDatePicturesWriteAndReadTheLocalesDates) {
    constexpr double k5Mar2026 = 46086;
    const struct {
        const char *picture;
        const char *dateSeparator;
        const char *text;
    } cases[] = {
        {"dd.MM.yyyy", ".", "05.03.2026"},           {"d/M/yy", "/", "5/3/26"},
        {"yyyy-MM-dd", "-", "2026-03-05"},           {"dd. MM. yyyy", ".", "05. 03. 2026"},
        {"dd 'de' MM 'de' yyyy", "/", "05/03/2026"},
    };
    for (const auto &c : cases) {
        const LocaleSettings s =
            LocaleSettingsFromWindowsItems(WindowsItems(c.picture, c.dateSeparator));
        EXPECT_EQ(DateTimeText(k5Mar2026, s), c.text) << c.picture;
    }
    const LocaleSettings german = LocaleSettingsFromWindowsItems(WindowsItems("dd. MM. yyyy", "."));
    EXPECT_EQ(ReadDateTime("5.3.2026", german, 2026), k5Mar2026);
}

TEST(LocaleSettingsFromWindowsItems, SeparatorsFlagsAndDesignators) {
    const struct {
        const char *text;
        const char *separator;  // the decimal or time separator given as text; null: default
    } separators[] = {
        {",", ","},
        {"", nullptr},
        {"ab", nullptr},
        {"\xC2\xB7", "\xC2\xB7"},
        {"\xD9\xAB", nullptr},  // Arabic decimal separator: outside Windows-1252
        {"\xD9", nullptr},      // cut off
    };
    for (const auto &c : separators) {
        WindowsLocaleItems items;
        items.decimal = c.text;
        items.timeSeparator = c.text;
        items.listSeparator = c.text;
        const LocaleSettings s = LocaleSettingsFromWindowsItems(items);
        EXPECT_EQ(s.decimalSeparator, c.separator ? c.separator : ".") << c.text;
        EXPECT_EQ(s.timeSeparator, c.separator ? c.separator : ":") << c.text;
        // A list separator the fields cannot hold is derived (ListSeparator).
        EXPECT_EQ(s.listSeparator, c.separator ? c.separator : "") << c.text;
    }

    const struct {
        const char *flag;
        bool set;  // only "1" sets a flag; anything but "0" and "1" keeps the default (off)
    } flags[] = {{"1", true},  {"0", false},  {"", false},
                 {"2", false}, {"11", false}, {" 1", false}};
    for (const auto &c : flags) {
        WindowsLocaleItems items;
        items.hourLeadingZero = c.flag;
        items.clock = c.flag;
        items.designatorPosition = c.flag;
        const LocaleSettings s = LocaleSettingsFromWindowsItems(items);
        EXPECT_EQ(s.hourLeadingZero, c.set) << c.flag;
        EXPECT_EQ(s.clock24, c.set) << c.flag;
        EXPECT_EQ(s.designatorFirst, c.set) << c.flag;
    }

    WindowsLocaleItems items;
    items.amDesignator = "vorm.";
    items.pmDesignator = "\xE5\x8D\x88\xE5\xBE\x8C";  // outside Windows-1252
    LocaleSettings s = LocaleSettingsFromWindowsItems(items);
    EXPECT_EQ(s.amDesignator, "vorm.");
    EXPECT_EQ(s.pmDesignator, "pm");
    items.amDesignator = "";
    items.pmDesignator = "apr\xC3\xA8s";
    s = LocaleSettingsFromWindowsItems(items);
    EXPECT_EQ(s.amDesignator, "am");
    EXPECT_EQ(s.pmDesignator, "apr\xC3\xA8s");
}

}  // namespace
}  // namespace qor
