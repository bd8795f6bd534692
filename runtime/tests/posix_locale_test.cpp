/*
 * Tests how the texts of a POSIX locale become LocaleSettings, at three levels.
 * LocaleSettingsFromItems is given hand-written strftime formats and separators, so those tests
 * need no installed locale. LocaleSettingsOf is then run on locales of the system, where
 * DateTimeText and ReadDateTime show that written dates can be read again. Finally a fixture
 * replaces the locale variables of the process to test which of them ProcessLocaleSettings obeys,
 * and puts them back after the test.
 */
#include "runtime/posix_locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/cp1252.h"
#include "runtime/datetime.h"

namespace qor {
namespace {

// Has the same values as test_locales::GermanSettings, whose header is not included here, so a
// change to one does not reach the other. The designators stay at "am" and "pm", which is what
// empty items must lead to.
LocaleSettings GermanSettings() {
    LocaleSettings s;
    s.decimalSeparator = ",";
    s.dateSeparator = ".";
    s.shortDatePicture = "dd/mm/yyyy";
    s.hourLeadingZero = true;
    s.clock24 = true;
    return s;
}

// The decimal point, the date separator "/" and the time separator ":" are the defaults and so are
// not set.
LocaleSettings UsSettings() {
    LocaleSettings s;
    s.shortDatePicture = "mm/dd/yyyy";
    s.hourLeadingZero = true;
    s.amDesignator = "AM";
    s.pmDesignator = "PM";
    return s;
}

// ------------------------------------------------- mapping the locale's texts

TEST(LocaleSettingsFromItems, NothingSuppliedKeepsTheDefaults) {
    EXPECT_EQ(LocaleSettingsFromItems(PosixLocaleItems{}), LocaleSettings{});
}

// The items are filled by position: decimal separator, date format, time format, 12-hour format,
// then the two designators. Reordering the members of PosixLocaleItems would silently change these
// rows. The US time format is just "%r", so its details have to come from the 12-hour format.
TEST(LocaleSettingsFromItems, GermanAndUsItems) {
    EXPECT_EQ(LocaleSettingsFromItems({",", "%d.%m.%Y", "%T", "", "", ""}), GermanSettings());
    EXPECT_EQ(LocaleSettingsFromItems({".", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM"}),
              UsSettings());
}

// The text between the fields becomes "/" in the picture and moves to the date separator:
// "%d.%m.%Y" gives "dd/mm/yyyy" and ".". %D and %F stand for %m/%d/%y and %Y-%m-%d. The flags
// decide on the leading zero, so "%-m" gives "m" and "%0e" gives "dd", while the modifiers E and O
// make no difference. A format that cannot be mapped loses picture and separator together.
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
        // Windows-1252, keep the default.
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", nullptr, "/"},
        {"%d de %m de %Y", nullptr, "/"},
        {"%d/%m-%Y", nullptr, "/"},
        {"%d.%m/%Y", nullptr, "/"},
        {"%d%m%Y", nullptr, "/"},
        {"%%%d.%m.%Y", nullptr, "/"},
        // What a short date picture cannot hold keeps the default.
        {"%a %d.%m.%Y", nullptr, "/"},
        {"%d. %B %Y", nullptr, "/"},
        {"%d.%m", nullptr, "/"},
        {"%d.%m.%Y %d", nullptr, "/"},
        {"%x", nullptr, "/"},
        {"%d '\"%m.%Y", nullptr, "/"},
    };
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.dateFormat = c.format;
        const LocaleSettings s = LocaleSettingsFromItems(items);
        // Null stands for the default picture, so the rejected rows need not repeat it.
        EXPECT_EQ(s.shortDatePicture, c.picture ? c.picture : "m/d/yy") << c.format;
        EXPECT_EQ(s.dateSeparator, c.separator) << c.format;
    }
}

TEST(LocaleSettingsFromItems, MappedDatePicturesWriteTheLocalesDates) {
    // The 5th of March, 285 days before 46371. Day and month are both single digits and differ, so
    // the text shows a missing leading zero as well as a swapped order.
    constexpr double k5Mar2026 = 46086;
    const struct {
        const char *format;
        const char *text;
    } cases[] = {
        {"%d.%m.%Y", "05.03.2026"},
        {"%e/%m/%y", "5/03/26"},
        {"%d. %m. %Y", "05. 03. 2026"},
        {"%Y.%m.%d.", "2026.03.05."},
        {"%d de %m de %Y", "3/5/26"},
        {"%d.%m/%Y", "3/5/26"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "3/5/26"},
    };
    // A rejected format falls back as a whole, including the order of the fields: "%d.%m/%Y" is
    // written month first, as "3/5/26".
    for (const auto &c : cases) {
        PosixLocaleItems items;
        items.dateFormat = c.format;
        EXPECT_EQ(DateTimeText(k5Mar2026, LocaleSettingsFromItems(items)), c.text) << c.format;
    }
}

// The hour field decides the clock and the leading zero, and the designator's place relative to it
// decides designatorFirst. "%P%l.%M" thus gives a 12-hour clock without a zero, the designator in
// front and "." as separator. An unusable separator costs only itself: "%H:%M.%S" still sets the
// 24-hour clock and the leading zero.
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
        // The 12-hour format matters only when the time format refers to it with %r or has a
        // 12-hour field but no designator.
        items.timeFormatAmPm = c.amPmFormat;
        const LocaleSettings s = LocaleSettingsFromItems(items);
        EXPECT_EQ(s.hourLeadingZero, c.leadingZero) << c.format;
        EXPECT_EQ(s.clock24, c.clock24) << c.format;
        EXPECT_EQ(s.designatorFirst, c.designatorFirst) << c.format;
        EXPECT_EQ(s.timeSeparator, c.separator) << c.format;
    }
}

// A decimal separator must be one complete character that Windows-1252 contains. The length in
// bytes does not decide: "\xC2\xB7" is one character and stays, "ab" is two and gives way to ".".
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
    // The designators are judged one by one, so an empty afternoon text takes its default while
    // "vorm." stays.
    items.pmString = "";
    LocaleSettings s = LocaleSettingsFromItems(items);
    EXPECT_EQ(s.amDesignator, "vorm.");
    EXPECT_EQ(s.pmDesignator, "pm");
    items.amString = "";
    items.pmString = "\xE5\x8D\x88\xE5\xBE\x8C";
    // Each call starts from the defaults again. The "vorm." of the previous result must not
    // survive an empty item.
    s = LocaleSettingsFromItems(items);
    EXPECT_EQ(s.amDesignator, "am");
    EXPECT_EQ(s.pmDesignator, "pm");  // outside Windows-1252
    items.pmString = "apr\xC3\xA8s";
    EXPECT_EQ(LocaleSettingsFromItems(items).pmDesignator, "apr\xC3\xA8s");
}

// ------------------------------------------------- installed locales

bool Installed(const char *name) {
    // locale_t is a pointer, and unique_ptr wants the type it points to. The deleter is not called
    // for null, so a failed lookup needs no special case. newlocale builds a separate object and
    // leaves the locale of the process alone, unlike setlocale.
    const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)> locale(
        newlocale(LC_ALL_MASK, name, locale_t{}), &freelocale);
    return locale != nullptr;
}

TEST(LocaleSettingsOf, GermanLocale) {
    if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const LocaleSettings s = LocaleSettingsOf("de_DE.UTF-8");
    EXPECT_EQ(s, GermanSettings());
    // 10/24 of a day is 10:00:00. A value without a fraction, as in the next check, is written as
    // the date alone.
    EXPECT_EQ(DateTimeText(46371 + 10.0 / 24.0, s), "15.12.2026 10:00:00");
    EXPECT_EQ(DateTimeText(46371, s), "15.12.2026");
}

TEST(LocaleSettingsOf, UsLocale) {
    if (!Installed("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    const LocaleSettings s = LocaleSettingsOf("en_US.UTF-8");
    EXPECT_EQ(s, UsSettings());
    EXPECT_EQ(DateTimeText(46371 + 22.0 / 24.0, s), "12/15/2026 10:00:00 PM");
}

// The POSIX locale has formats of its own, such as %m/%d/%y, which the mapping would turn into
// "mm/dd/yy". Equality with the defaults means that its names must not go through that mapping.
TEST(LocaleSettingsOf, PlainUnknownOrMissingNamesGiveTheDefaults) {
    for (const char *name : {"C", "POSIX", "C.UTF-8", "C.utf8", "xx_XX.nonsense", "/no/such"}) {
        EXPECT_EQ(LocaleSettingsOf(name), LocaleSettings{}) << name;
    }
    EXPECT_EQ(LocaleSettingsOf(nullptr), LocaleSettings{});
}

// The named locales of this system, as `locale -a` lists them.
std::vector<std::string> InstalledLocales() {
    std::vector<std::string> names;
    // Error output is dropped, so complaints of the command do not mix with the test output. If
    // the pipe cannot be opened, the list stays empty and the caller's minimum count fails.
    FILE *pipe = popen("locale -a 2>/dev/null", "r");
    if (pipe == nullptr) return names;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // fgets keeps the line end, which would make the name unknown, so it is stripped below.
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (!name.empty()) names.push_back(name);
    }
    pclose(pipe);
    return names;
}

TEST(LocaleSettingsOf, EveryInstalledLocaleReadsBackWhatItWrites) {
    const std::vector<std::string> names = InstalledLocales();
    // The test set-up installs every locale (Debian's locales-all): with only a
    // handful this test would prove little.
    ASSERT_GE(names.size(), 100u) << "too few locales installed; install locales-all";
    // The values cover different mistakes. 12/15 cannot be read the wrong way round, but 05.03
    // can, and its one-digit hour tests the leading zero. Noon is the hour at which a 12-hour
    // clock writes 12 with the afternoon designator.
    const double values[] = {
        46371 + (13 * 3600 + 14 * 60 + 15) / 86400.0,  // 15.12.2026 13:14:15
        46086 + (1 * 3600 + 2 * 60 + 3) / 86400.0,     // 05.03.2026 01:02:03
        46371,                                         // 15.12.2026, the date alone
        46086 + 0.5,                                   // noon
    };
    for (const std::string &name : names) {
        const LocaleSettings s = LocaleSettingsOf(name.c_str());
        for (const double value : values) {
            const std::string text = DateTimeText(value, s);
            // A character that Windows-1252 lacks would not survive the way there and back, so
            // equality shows that the text fits that character set.
            EXPECT_EQ(Cp1252ToUtf8(Utf8ToCp1252(text)), text) << name << ": " << text;
            double back = 0;
            // The exception is caught per value, so one bad locale does not hide the others. The
            // value then stays 0 and the next check fails as well.
            EXPECT_NO_THROW(back = ReadDateTime(text, s, 2026)) << name << ": " << text;
            // Exact equality: the reader has to rebuild the same double from the day and the
            // seconds.
            EXPECT_EQ(back, value) << name << ": " << text;
        }
    }
}

// Date and time fall back separately. Hong Kong gets the default date and designators but keeps
// the designator in front and the leading zero, giving "pm 01:14:15".
TEST(LocaleSettingsOf, LocalesWithUnusualDatesOrCharacters) {
    const struct {
        const char *name;
        const char *text;  // 15.12.2026 13:14:15
    } cases[] = {
        {"de_DE.UTF-8", "15.12.2026 13:14:15"},
        {"sl_SI.UTF-8", "15. 12. 2026 13:14:15"},
        {"fr_CH.UTF-8", "15. 12. 26 13:14:15"},
        {"lv_LV.UTF-8", "2026.12.15. 13:14:15"},
        // A mixed separator: the default picture.
        {"fo_FO.UTF-8", "12/15/26 13:14:15"},
        // Characters the edit fields cannot hold: the default picture and
        // separators; the 24-hour clock stays.
        {"ja_JP.UTF-8", "12/15/26 13:14:15"},
        {"ko_KR.UTF-8", "12/15/26 13:14:15"},
        {"zh_CN.UTF-8", "12/15/26 13:14:15"},
        {"zh_HK.UTF-8", "12/15/26 pm 01:14:15"},
    };
    for (const auto &c : cases) {
        if (!Installed(c.name)) {
            ADD_FAILURE() << c.name << " is not installed; install locales-all";
            // A locale that is not installed would yield the defaults and a second, misleading
            // failure. The loop goes on so that one run names every missing locale.
            continue;
        }
        EXPECT_EQ(
            DateTimeText(46371 + (13 * 3600 + 14 * 60 + 15) / 86400.0, LocaleSettingsOf(c.name)),
            c.text)
            << c.name;
    }
}

// ------------------------------------------------- the process environment

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
  protected:
    // The order is shared: saved_ uses the same indexes, and so does the values array in the test
    // below.
    static constexpr const char *kVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

    // The variables are removed after saving, so the environment of whoever runs the tests cannot
    // influence a row.
    void SetUp() override {
        for (const char *variable : kVariables) {
            const char *value = std::getenv(variable);
            // The text is copied before unsetenv, because the pointer from getenv need not stay
            // valid. An unset variable is stored as nullopt, which keeps it apart from one set to
            // an empty text.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
    }

    // GoogleTest also calls this after a failed or skipped body, so the old values return in those
    // cases too.
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                // The last argument makes setenv overwrite what the test left behind.
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, CategoriesTakeLcAllThenTheirOwnVariableThenLang) {
    if (!Installed("de_DE.UTF-8") || !Installed("en_US.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 or en_US.UTF-8 is not installed";
    }
    // LC_NUMERIC governs the decimal separator alone, and LC_TIME governs the date, the clock and
    // the designators. The mixed expectations therefore differ from a pure locale in that one
    // item.
    LocaleSettings germanNumbersUsTimes = UsSettings();
    germanNumbersUsTimes.decimalSeparator = ",";
    LocaleSettings usNumbersGermanTimes = GermanSettings();
    usNumbersGermanTimes.decimalSeparator = ".";
    LocaleSettings germanNumbersOnly;
    germanNumbersOnly.decimalSeparator = ",";

    const char *de = "de_DE.UTF-8";
    const char *us = "en_US.UTF-8";
    // Null leaves a variable unset, while "" sets it to an empty text, which counts as not set. A
    // name that is set wins even when it yields nothing: with LC_ALL as "C" or an unknown name,
    // the German LANG is not consulted.
    const struct {
        const char *name;
        const char *all;
        const char *numeric;
        const char *time;
        const char *lang;
        LocaleSettings expected;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, LocaleSettings{}},
        {"LANG", nullptr, nullptr, nullptr, de, GermanSettings()},
        {"LC_ALL over everything", de, us, us, us, GermanSettings()},
        {"empty LC_ALL is not set", "", nullptr, nullptr, de, GermanSettings()},
        {"LC_NUMERIC over LANG", nullptr, de, nullptr, us, germanNumbersUsTimes},
        {"LC_TIME over LANG", nullptr, nullptr, de, us, usNumbersGermanTimes},
        {"C chooses nothing", "C", nullptr, nullptr, de, LocaleSettings{}},
        {"C.UTF-8 times", nullptr, nullptr, "C.UTF-8", de, germanNumbersOnly},
        {"unknown name", "xx_XX.nonsense", nullptr, nullptr, de, LocaleSettings{}},
    };
    for (const auto &c : cases) {
        const char *values[] = {c.all, c.numeric, c.time, c.lang};
        for (std::size_t i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(kVariables[i], values[i], 1);
            } else {
                // Removing the variable matters because the previous row may have set it.
                unsetenv(kVariables[i]);
            }
        }
        // The call is repeated for each row, so the settings must come from the current
        // environment and not from an earlier result.
        EXPECT_EQ(ProcessLocaleSettings(), c.expected) << c.name;
    }
    // The loop leaves the values of its last row behind, so the variables are set anew. LANG and
    // LC_ALL name different locales to show that the empty name follows the same precedence.
    unsetenv("LC_NUMERIC");
    unsetenv("LC_TIME");
    setenv("LANG", de, 1);
    setenv("LC_ALL", us, 1);
    EXPECT_EQ(LocaleSettingsOf(""), UsSettings());
}

}  // namespace
}  // namespace qor
