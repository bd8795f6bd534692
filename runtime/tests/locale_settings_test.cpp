/*
 * Tests that CheckedLocaleSettings turns arbitrary locale texts into settings whose written dates
 * and times can be read back. Each table row puts unusual items into otherwise valid settings,
 * checks them and compares the result. The date and time tables go further: DateTimeText writes a
 * known value with the checked settings, and ReadDateTime must return that value from the text.
 * The German base settings come from the shared test support header, so a change there alters the
 * expected texts here.
 */
#include "runtime/locale_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/datetime.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

using test_locales::GermanSettings;

// Day 46371 plus the time as a fraction of a day: 13:14:15 is 47655 seconds, and 47655 / 86400 is
// 0.5515625. The tests compare with exact equality, so reading must arrive at this same double.
constexpr double k15Dec2026At131415 = 46371 + (13 * 3600 + 14 * 60 + 15) / 86400.0;

// The three settings cover a 24-hour clock, a 12-hour clock with the designator behind and one
// with it in front. A check that merely tidied a usable picture would already fail here.
TEST(CheckedLocaleSettings, SettingsThatReadBackStayAsTheyAre) {
    for (const LocaleSettings &s :
         {LocaleSettings{}, GermanSettings(), test_locales::YearFirstSettings()}) {
        EXPECT_EQ(CheckedLocaleSettings(s), s) << s.shortDatePicture;
    }
}

// In a picture "/" stands for the date separator, so a literal point moves out of the picture into
// that setting. "dd. mm. yyyy" with "/" becomes "dd/ mm/ yyyy" with ".", and 46371 is then written
// as "15. 12. 2026". A separator found in the picture thus wins over the one supplied.
TEST(CheckedLocaleSettings, ShortDatePictures) {
    const struct {
        const char *picture;
        const char *separator;
        const char *checkedPicture;
        const char *checkedSeparator;
        const char *text;  // 15.12.2026 written by the checked settings
    } cases[] = {
        {"dd/mm/yyyy", ".", "dd/mm/yyyy", ".", "15.12.2026"},
        {"d/m/yy", "-", "d/m/yy", "-", "15-12-26"},
        // One character and blanks between the fields: that character is the separator.
        {"dd. mm. yyyy", "/", "dd/ mm/ yyyy", ".", "15. 12. 2026"},
        {"d. m. yy", "/", "d/ m/ yy", ".", "15. 12. 26"},
        {"yyyy. mm. dd.", "/", "yyyy/ mm/ dd/", ".", "2026. 12. 15."},
        {"dd.mm.yyyy", "/", "dd/mm/yyyy", ".", "15.12.2026"},
        {"dd.  MM.  yyyy", "-", "dd/  MM/  yyyy", ".", "15.  12.  2026"},
        {"dd'-'mm'-'yyyy", "/", "dd/mm/yyyy", "-", "15-12-2026"},
        {"dd/ mm/ yyyy", ".", "dd/ mm/ yyyy", ".", "15. 12. 2026"},
        // Texts that reading could not take back: a plain picture in the
        // locale's order (the first field decides) with the default separator,
        // two-digit day and month, the year as wide as the locale writes it.
        {"dd\"/\"mm-yyyy", "/", "dd/mm/yyyy", "/", "15/12/2026"},
        {"dd.mm/yyyy", "/", "dd/mm/yyyy", "/", "15/12/2026"},
        {"dd\" de \"mm\" de \"yyyy", "/", "dd/mm/yyyy", "/", "15/12/2026"},
        {"ddmmyyyy", "/", "dd/mm/yyyy", "/", "15/12/2026"},
        {"dd/mm", ".", "dd/mm/yy", "/", "15/12/26"},
        {"dd/mm/yyyy dd", ".", "dd/mm/yyyy", "/", "15/12/2026"},
        {"dd/mm/yyyy' r.'", ".", "dd/mm/yyyy", "/", "15/12/2026"},
        {"'Tag' dd/mm/yyyy", ".", "dd/mm/yyyy", "/", "15/12/2026"},
        {"'day' m/d/yy", ".", "mm/dd/yy", "/", "12/15/26"},
        {"'Mon' yyyy-m-d", "-", "yyyy/mm/dd", "/", "2026/12/15"},
        {"dd/mm/yyyy", "1", "dd/mm/yyyy", "/", "15/12/2026"},
        {"'no date'", "/", "m/d/yy", "/", "12/15/26"},
        // Characters outside Windows-1252.
        {"yyyy\xE5\xB9\xB4mm\xE6\x9C\x88"
         "dd\xE6\x97\xA5",
         "/", "yyyy/mm/dd", "/", "2026/12/15"},
        {"dd/mm/yyyy", "\xE2\x80\xA4", "dd/mm/yyyy", "/", "15/12/2026"},  // one dot leader
        {"dd\xE2\x80\xA4mm\xE2\x80\xA4yyyy", "/", "dd/mm/yyyy", "/", "15/12/2026"},
        // A Windows-1252 character beyond ASCII is kept.
        {"dd/mm/yyyy", "\xC2\xB7", "dd/mm/yyyy", "\xC2\xB7",
         "15\xC2\xB7"
         "12\xC2\xB7"
         "2026"},
    };
    for (const auto &c : cases) {
        LocaleSettings s = GermanSettings();
        s.shortDatePicture = c.picture;
        s.dateSeparator = c.separator;
        // Picture and separator are judged together, since either can spoil the other:
        // "dd/mm/yyyy" is kept with "." but loses its separator when that is "1".
        const LocaleSettings checked = CheckedLocaleSettings(s);
        EXPECT_EQ(checked.shortDatePicture, c.checkedPicture) << c.picture;
        EXPECT_EQ(checked.dateSeparator, c.checkedSeparator) << c.picture;
        EXPECT_EQ(DateTimeText(46371, checked), c.text) << c.picture;
        // Rows with a two-digit year must read back to the same day, so "26" has to become 2026
        // here.
        EXPECT_EQ(ReadDateTime(c.text, checked, 2026), 46371) << c.picture;
    }
}

TEST(CheckedLocaleSettings, SeparatorsAndDesignatorsTheFieldsCannotHoldTakeTheirDefaults) {
    const struct {
        const char *what;
        // A pointer to member lets one table reach four different strings of LocaleSettings.
        std::string LocaleSettings::*item;
        const char *value;
        const char *checked;
    } cases[] = {
        {"Arabic decimal separator", &LocaleSettings::decimalSeparator, "\xD9\xAB", "."},
        {"two characters", &LocaleSettings::decimalSeparator, ",,", "."},
        {"empty", &LocaleSettings::decimalSeparator, "", "."},
        {"cut UTF-8", &LocaleSettings::decimalSeparator, "\xC2", "."},
        {"a Windows-1252 character", &LocaleSettings::decimalSeparator, "\xC2\xB7", "\xC2\xB7"},
        {"time separator of three bytes", &LocaleSettings::timeSeparator, "\xEA\x9E\x89", ":"},
        {"time separator h", &LocaleSettings::timeSeparator, "h", "h"},
        {"Japanese afternoon", &LocaleSettings::pmDesignator, "\xE5\x8D\x88\xE5\xBE\x8C", "pm"},
        {"Korean morning", &LocaleSettings::amDesignator, "\xEC\x98\xA4\xEC\xA0\x84", "am"},
        {"designator with a line break", &LocaleSettings::amDesignator, "a\nm", "am"},
        {"a designator in Windows-1252", &LocaleSettings::amDesignator, "vorm.", "vorm."},
        {"designator with an accent", &LocaleSettings::pmDesignator, "apr\xC3\xA8s",
         "apr\xC3\xA8s"},
    };
    for (const auto &c : cases) {
        // Starting from the defaults keeps the other items valid, so a changed value can only come
        // from the item under test.
        LocaleSettings s;
        s.*c.item = c.value;
        EXPECT_EQ(CheckedLocaleSettings(s).*c.item, c.checked) << c.what;
    }
}

// A 12-hour time needs two designators that differ. With none, 01:14:15 and 13:14:15 would be
// written alike, so "am" and "pm" return and the text ends in "01:14:15 pm". The ",n" row falls
// back because the German decimal separator is a comma too, and a comma after the seconds has two
// readings.
TEST(CheckedLocaleSettings, TimesThatWouldNotReadBackTakeTheDefaults) {
    const struct {
        const char *what;
        bool clock24;
        bool designatorFirst;
        const char *timeSeparator;
        const char *am;
        const char *pm;
        const char *text;  // 15.12.2026 13:14:15 written by the checked settings
    } cases[] = {
        {"one designator for both", false, false, ":", "x", "x", "15.12.2026 01:14:15 pm"},
        {"no designators", false, false, ":", "", "", "15.12.2026 01:14:15 pm"},
        {"a digit as the separator", true, false, "5", "am", "pm", "15.12.2026 13:14:15"},
        {"after the seconds, the decimal separator first", false, false, ":", ",v", ",n",
         "15.12.2026 01:14:15 pm"},
        // Odd, but read back all the same: kept.
        {"digits as designators", false, true, ":", "1", "2", "15.12.2026 2 01:14:15"},
        {"designators that read", false, true, ".", "a", "p", "15.12.2026 p 01.14.15"},
    };
    for (const auto &c : cases) {
        LocaleSettings s = GermanSettings();
        s.clock24 = c.clock24;
        s.designatorFirst = c.designatorFirst;
        s.timeSeparator = c.timeSeparator;
        s.amDesignator = c.am;
        s.pmDesignator = c.pm;
        const LocaleSettings checked = CheckedLocaleSettings(s);
        // The fallback leaves the clock type and the designator's place as set, which the expected
        // texts show: the 12-hour rows still write 01, not 13.
        EXPECT_EQ(DateTimeText(k15Dec2026At131415, checked), c.text) << c.what;
        EXPECT_EQ(ReadDateTime(c.text, checked, 2026), k15Dec2026At131415) << c.what;
        EXPECT_EQ(checked.shortDatePicture, "dd/mm/yyyy") << c.what;  // the date is left alone
    }
}

}  // namespace
}  // namespace qor
