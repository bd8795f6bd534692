/*
 * Checks how locale names and environment variables become LocaleSettings, and that date texts
 * written with those settings read back unchanged. Many tests get settings from LocaleSettingsOf,
 * format a known day number with DateTimeText and compare the text. A day number holds the day in
 * its whole part and the time in its fraction, so 46371.5 is noon on 15.12.2026. Tests bound to
 * one platform ask OnWindows at run time and skip themselves, so the same source builds on both.
 * The environment tests change variables of the whole process and depend on their fixture to
 * restore them.
 */
#include "runtime/process_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp1252.h"
#include "runtime/datetime.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/tests/test_platform.h"

namespace qor {
namespace {

using test_platform::OnWindows;
using test_platform::PosixLocaleInstalled;
using test_platform::SetVariable;

using test_locales::GermanSettings;
using test_locales::UsSettings;

// ------------------------------------------------- on every platform

TEST(LocaleSettingsOf, NullAndUnknownNamesGiveTheDefaults) {
    // The C locale's names and unknown names in POSIX form, in Windows form and as a path must all
    // end in the default settings, not in an error or the user's own locale.
    for (const char *name :
         {"C", "POSIX", "C.UTF-8", "C.utf8", "xx_XX.nonsense", "xx-nonsense", "/no/such"}) {
        EXPECT_EQ(LocaleSettingsOf(name), LocaleSettings{}) << name;
    }
    EXPECT_EQ(LocaleSettingsOf(nullptr), LocaleSettings{});
}

TEST(LocaleSettingsOf, EmptyNameIsTheUsersLocale) {
    EXPECT_EQ(LocaleSettingsOf(""), ProcessLocaleSettings());
}

TEST(LocaleSettingsOf, EveryInstalledLocaleReadsBackWhatItWrites) {
    const std::vector<std::string> names = test_platform::InstalledLocaleNames();
    // The test set-up installs every locale (Debian's locales-all; Windows and
    // Wine have all of theirs): with only a handful this test would prove little.
    ASSERT_GE(names.size(), 100u) << "too few locales installed; install locales-all";
    // 13:14:15 is 47655 seconds, about 0.5516 of a day. Day 15 cannot pass for a month, 5 March
    // gives single-digit parts, and noon catches a 12-hour clock that reads 12 pm back as
    // midnight.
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
            // A character outside code page 1252 could not survive this round trip, so equality
            // shows that the settings put only characters of that code page into the text.
            EXPECT_EQ(Cp1252ToUtf8(Utf8ToCp1252(text)), text) << name << ": " << text;
            double back = 0;
            // If reading throws, back stays 0 and the loop still goes on to the next value. The
            // year passed in is that of the dates, as a text may carry two digits only: fr_CH
            // writes 15. 12. 26.
            EXPECT_NO_THROW(back = ReadDateTime(text, s, 2026)) << name << ": " << text;
            // Compared without a tolerance: the reader must rebuild the very same double from
            // whole seconds.
            EXPECT_EQ(back, value) << name << ": " << text;
        }
    }
}

// ------------------------------------------------- POSIX locales

TEST(PosixLocaleSettingsOf, GermanLocale) {
    if (OnWindows()) GTEST_SKIP() << "POSIX locale names";
    if (!PosixLocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const LocaleSettings s = LocaleSettingsOf("de_DE.UTF-8");
    EXPECT_EQ(s, GermanSettings());
    EXPECT_EQ(DateTimeText(46371 + 10.0 / 24.0, s), "15.12.2026 10:00:00");
    // A whole day number has no time part, so the text ends after the date instead of adding
    // 00:00:00.
    EXPECT_EQ(DateTimeText(46371, s), "15.12.2026");
}

TEST(PosixLocaleSettingsOf, UsLocale) {
    if (OnWindows()) GTEST_SKIP() << "POSIX locale names";
    if (!PosixLocaleInstalled("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    const LocaleSettings s = LocaleSettingsOf("en_US.UTF-8");
    EXPECT_EQ(s, UsSettings());
    // Hour 22 becomes 22 - 12 = 10 with PM.
    EXPECT_EQ(DateTimeText(46371 + 22.0 / 24.0, s), "12/15/2026 10:00:00 PM");
}

TEST(PosixLocaleSettingsOf, LocalesWithUnusualDatesOrCharacters) {
    if (OnWindows()) GTEST_SKIP() << "POSIX locale names";
    const struct {
        const char *name;
        const char *text;  // 15.12.2026 13:14:15
    } cases[] = {
        {"de_DE.UTF-8", "15.12.2026 13:14:15"},
        {"sl_SI.UTF-8", "15. 12. 2026 13:14:15"},
        {"fr_CH.UTF-8", "15. 12. 26 13:14:15"},
        {"lv_LV.UTF-8", "2026.12.15. 13:14:15"},
        // A mixed separator: a plain picture in the locale's order.
        {"fo_FO.UTF-8", "15/12/2026 13:14:15"},
        // Characters the edit fields cannot hold: the same, year first, with
        // the default separators; the 24-hour clock stays.
        {"ja_JP.UTF-8", "2026/12/15 13:14:15"},
        {"ko_KR.UTF-8", "2026/12/15 13:14:15"},
        {"zh_CN.UTF-8", "2026/12/15 13:14:15"},
        {"zh_HK.UTF-8", "2026/12/15 pm 01:14:15"},
        // Month names and weekdays: the same, in the locale's order.
        {"ar_AE.UTF-8", "15/12/2026 01:14:15 pm"},
        {"ms_MY.UTF-8", "15/12/2026 01:14:15 pm"},
        {"eu_ES.UTF-8", "2026/12/15 13:14:15"},
    };
    for (const auto &c : cases) {
        // A missing locale is a failure here, not a skip. The loop moves on so that the other
        // locales are still checked and no misleading text comparison follows.
        if (!PosixLocaleInstalled(c.name)) {
            ADD_FAILURE() << c.name << " is not installed; install locales-all";
            continue;
        }
        EXPECT_EQ(
            DateTimeText(46371 + (13 * 3600 + 14 * 60 + 15) / 86400.0, LocaleSettingsOf(c.name)),
            c.text)
            << c.name;
    }
}

// Sets the locale variables for one test and puts the old values back.
class PosixLocaleEnvironment : public ::testing::Test {
  protected:
    // The order matters: saved_ and the values array of the test below are matched to these names
    // by index.
    static constexpr const char *kVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

    void SetUp() override {
        for (const char *variable : kVariables) {
            const char *value = std::getenv(variable);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // TearDown can remove the one and restore the other.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            SetVariable(variable, nullptr);
        }
    }

    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            // Runs after a skipped or failed test too, so later tests see the environment as it
            // was.
            SetVariable(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PosixLocaleEnvironment, CategoriesTakeLcAllThenTheirOwnVariableThenLang) {
    if (OnWindows()) GTEST_SKIP() << "Windows takes the user's locale, not the environment's";
    if (!PosixLocaleInstalled("de_DE.UTF-8") || !PosixLocaleInstalled("en_US.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 or en_US.UTF-8 is not installed";
    }
    // The expected mixtures show which category supplies what: LC_NUMERIC the decimal separator
    // alone, LC_TIME the date and time items.
    LocaleSettings germanNumbersUsTimes = UsSettings();
    germanNumbersUsTimes.decimalSeparator = ",";
    LocaleSettings usNumbersGermanTimes = GermanSettings();
    usNumbersGermanTimes.decimalSeparator = ".";
    LocaleSettings germanNumbersOnly;
    germanNumbersOnly.decimalSeparator = ",";

    const char *de = "de_DE.UTF-8";
    const char *us = "en_US.UTF-8";
    // A row gives the four variables, null meaning unset. In "LC_TIME over LANG", German times
    // join the decimal point of the US LANG. The last row shows that an unknown LC_ALL still wins:
    // the result is the defaults, not the German LANG.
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
        // Every row sets or removes all four variables, so nothing carries over from the row
        // before.
        for (std::size_t i = 0; i < 4; ++i) SetVariable(kVariables[i], values[i]);
        EXPECT_EQ(ProcessLocaleSettings(), c.expected) << c.name;
    }
    // The last row left its values behind. With LANG German and LC_ALL US, the US result proves
    // that the empty name follows the same precedence.
    SetVariable("LC_NUMERIC", nullptr);
    SetVariable("LC_TIME", nullptr);
    SetVariable("LANG", de);
    SetVariable("LC_ALL", us);
    EXPECT_EQ(LocaleSettingsOf(""), UsSettings());
}

// ------------------------------------------------- Windows locales

// Windows versions (and Wine) differ in some items, such as "d.M.yyyy" or
// "dd.MM.yyyy" for German dates; these texts are the same under either.
TEST(WindowsLocaleSettingsOf, GermanLocale) {
    if (!OnWindows()) GTEST_SKIP() << "Windows locale names";
    const LocaleSettings s = LocaleSettingsOf("de-DE");
    EXPECT_EQ(s.decimalSeparator, ",");
    EXPECT_EQ(s.dateSeparator, ".");
    EXPECT_EQ(s.timeSeparator, ":");
    EXPECT_TRUE(s.clock24);
    EXPECT_TRUE(s.hourLeadingZero);
    EXPECT_EQ(DateTimeText(46371 + 9.0 / 24.0, s), "15.12.2026 09:00:00");
    EXPECT_EQ(DateTimeText(46371, s), "15.12.2026");
    // A time without seconds is read as well, with the seconds taken as zero.
    EXPECT_EQ(ReadDateTime("15.12.2026 09:00", s, 2026), 46371 + 9.0 / 24.0);
}

TEST(WindowsLocaleSettingsOf, UsLocale) {
    if (!OnWindows()) GTEST_SKIP() << "Windows locale names";
    const LocaleSettings s = LocaleSettingsOf("en-US");
    EXPECT_EQ(s.shortDatePicture, "m/d/yyyy");
    EXPECT_FALSE(s.clock24);
    EXPECT_FALSE(s.designatorFirst);
    EXPECT_EQ(DateTimeText(46371 + 22.0 / 24.0, s), "12/15/2026 10:00:00 PM");
    // 5 March at nine shows what 15 December at ten cannot: month, day and hour are written
    // without leading zeros.
    EXPECT_EQ(DateTimeText(46086 + 9.0 / 24.0, s), "3/5/2026 9:00:00 AM");
}

TEST(WindowsLocaleSettingsOf, DesignatorBeforeTheTime) {
    if (!OnWindows()) GTEST_SKIP() << "Windows locale names";
    const LocaleSettings s = LocaleSettingsOf("ko-KR");
    EXPECT_FALSE(s.clock24);
    EXPECT_TRUE(s.designatorFirst);
}

TEST(WindowsProcessLocale, IsTheUsersDefaultLocale) {
    if (!OnWindows()) GTEST_SKIP() << "Windows locale names";
    const std::string name = test_platform::WindowsUserLocaleName();
    // An empty name would itself mean the user's locale, and the comparison below would then prove
    // nothing.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(ProcessLocaleSettings(), LocaleSettingsOf(name.c_str())) << name;
}

}  // namespace
}  // namespace qor
