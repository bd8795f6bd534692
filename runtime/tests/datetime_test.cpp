/*
 * Checks the text forms of date-time values, doubles that count days from 30 December 1899,
 * together with moves by durations, the fixed-place duration reader and the clock. Most tests loop
 * over a table: At builds many of the values, a locale comes from Defaults, German or YearFirst,
 * and CheckReads or ExpectReadFails runs the reader and catches its Failure. One rule runs through
 * the tables: before the epoch the whole part is the day and the fraction still counts forward
 * from midnight, so -1.25 is 29 December 06:00 and lies before -1.5. Values are compared exactly,
 * except for the clock readings.
 */
#include "runtime/datetime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/failure.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

// Day numbers since 30 December 1899, worked out apart from the code under test.
constexpr long long k15Dec2026 = 46371;
constexpr long long k1May2026 = 46143;
constexpr long long k5Mar2026 = 46086;
constexpr long long k1Jan2026 = 46023;
constexpr long long k29Feb2024 = 45351;
constexpr long long k1Jan2075 = 63920;
constexpr long long k1Jan1976 = 27760;
constexpr long long k1Jan2000 = 36526;
constexpr long long k1Jan1950 = 18264;
constexpr long long k1Jan2049 = 54424;
constexpr long long k1Jan2005 = 38353;
// The year 75 itself. Beside k1Jan2075 it tells a year taken as written from a two-digit year
// moved into the current window.
constexpr long long k1Jan0075 = -666565;
constexpr long long k1Jan0001 = -693593;
constexpr long long k31Dec9999 = 2958465;
constexpr long long k1Jan1800 = -36522;
// Day 0 is 30 December 1899, so day -1 is the 29th and day -2 the 28th.
constexpr long long k28Dec1899 = -2;

// The current year handed to the reader. It is fixed, so dates without a year and two-digit years
// give the same result whenever the tests run.
constexpr int kYear = 2026;

// A date-time value: the time of day is added to the day, or for days before
// the epoch subtracted from it.
double At(long long day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    // The time is summed up in milliseconds and divided once, so the fraction carries a single
    // rounding; the tests compare the result with EXPECT_EQ and leave no tolerance. 10:00 is
    // 36,000,000 / 86,400,000 = 0.41666...
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / 86'400'000.0;
    // Day 0 belongs to the adding branch: At(0, 6) is 0.25, while At(-1, 6) is -1 - 0.25 = -1.25.
    // Adding on day -1 would give -0.75, which is 18:00 on day 0.
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// The cases rely on these defaults: month/day/two-digit year, a 12-hour clock with am or pm behind
// the time and no leading zero on the hour, and "." before the milliseconds.
LocaleSettings Defaults() {
    return LocaleSettings{};
}

// The cases rely on dd.mm.yyyy with a four-digit year, a 24-hour clock with two-digit hours, and
// "," before the milliseconds.
LocaleSettings German() {
    return test_locales::GermanDottedSettings();
}

// The cases rely on yyyy-mm-dd and a 12-hour clock whose designators, "vorm." and "nachm.", are
// written in front of the time.
LocaleSettings YearFirst() {
    return test_locales::YearFirstSettings();
}

// The message quotes the whole text as it was passed, blanks included, so a reader that trimmed or
// cut the text before reporting it would fail the comparison.
std::string FailureText(std::string_view text) {
    return "'" + std::string(text) + "' ist kein gültiger Datums- und Zeitwert";
}

// Reads the text and expects the failure with the exact message.
void ExpectReadFails(std::string_view text, const LocaleSettings &locale, int year = kYear) {
    // Only Failure is caught. An exception of another type leaves the function and fails the test,
    // so the kind of the error is checked along with its message.
    try {
        const double value = ReadDateTime(text, locale, year);
        ADD_FAILURE() << "read [" << text << "] as " << value;
    } catch (const Failure &failure) {
        // One side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(failure.what(), FailureText(text));
    }
}

// ---------------------------------------------------------------- writing

struct TextCase {
    // One value with its text in both locales. The two share the rounding and the choice of the
    // day and differ in picture and clock.
    double value;
    const char *german;
    const char *defaults;
};

// A value at midnight gives the date alone, with no time behind it. On the 12-hour clock hour 0 is
// written 12 am and hour 12 is 12 pm, so 00:30 becomes 12:30:00 am. For -2.75 the day is -2, 28
// December, and the time 0.75 of a day, 18:00. The two-digit year of the defaults loses the
// century: 1899 and 9999 both end in 99.
TEST(DateTimeText, WritesDateAndLongTimeForBothLocales) {
    const std::vector<TextCase> cases = {
        {0.0, "30.12.1899", "12/30/99"},
        {1.0, "31.12.1899", "12/31/99"},
        {At(k15Dec2026, 10), "15.12.2026 10:00:00", "12/15/26 10:00:00 am"},
        {At(k15Dec2026, 13, 5, 9), "15.12.2026 13:05:09", "12/15/26 1:05:09 pm"},
        {At(k15Dec2026, 0, 30), "15.12.2026 00:30:00", "12/15/26 12:30:00 am"},
        {At(k15Dec2026, 12), "15.12.2026 12:00:00", "12/15/26 12:00:00 pm"},
        {At(k15Dec2026, 11, 59, 59), "15.12.2026 11:59:59", "12/15/26 11:59:59 am"},
        {At(k15Dec2026, 23, 59, 59), "15.12.2026 23:59:59", "12/15/26 11:59:59 pm"},
        {At(k15Dec2026, 0, 0, 1), "15.12.2026 00:00:01", "12/15/26 12:00:01 am"},
        {At(k29Feb2024, 7, 8, 9), "29.02.2024 07:08:09", "2/29/24 7:08:09 am"},
        // Before the epoch: the whole part is the day, the fraction's size the time.
        {-1.25, "29.12.1899 06:00:00", "12/29/99 6:00:00 am"},
        {-2.75, "28.12.1899 18:00:00", "12/28/99 6:00:00 pm"},
        {-0.5, "30.12.1899 12:00:00", "12/30/99 12:00:00 pm"},
        {At(k1Jan1800, 1, 2, 3), "01.01.1800 01:02:03", "1/1/00 1:02:03 am"},
        // The ends of the range.
        {static_cast<double>(k1Jan0001), "01.01.0001", "1/1/01"},
        {At(k31Dec9999, 23, 59, 59), "31.12.9999 23:59:59", "12/31/99 11:59:59 pm"},
        {static_cast<double>(k1Jan0075), "01.01.0075", "1/1/75"},
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(DateTimeText(c.value, German()), c.german) << c.value;
        EXPECT_EQ(DateTimeText(c.value, Defaults()), c.defaults) << c.value;
    }
}

TEST(DateTimeText, RoundsToTheMillisecondThenCutsTheSeconds) {
    const struct {
        double value;
        const char *text;
    } cases[] = {
        // Below one second past midnight is midnight: the date alone.
        {At(k15Dec2026, 0, 0, 0, 999), "15.12.2026"},
        {At(k15Dec2026) + 0.9994 / 86400.0, "15.12.2026"},
        // Rounded to the millisecond first, 0.9995 s is a whole second.
        {At(k15Dec2026) + 0.9996 / 86400.0, "15.12.2026 00:00:01"},
        // Milliseconds are never written and never round the seconds up.
        {At(k15Dec2026, 10, 0, 0, 700), "15.12.2026 10:00:00"},
        {At(k15Dec2026, 23, 59, 59, 999), "15.12.2026 23:59:59"},
        // The last half millisecond of a day is the next midnight.
        {static_cast<double>(k15Dec2026) + 86'399'999.6 / 86'400'000.0, "16.12.2026"},
        {static_cast<double>(k15Dec2026) + 86'399'999.5 / 86'400'000.0, "16.12.2026"},
        {static_cast<double>(k15Dec2026) + 86'399'999.4 / 86'400'000.0, "15.12.2026 23:59:59"},
        // Before the epoch too: the time of day runs forward, so its last half
        // millisecond is the midnight that starts the next day on the time
        // line. -1.9999999954 is 29 December 23:59:59.9996, so 30 December.
        {-1.0 - 86'399'999.6 / 86'400'000.0, "30.12.1899"},
        {-2.0 - 86'399'999.6 / 86'400'000.0, "29.12.1899"},
        {-86'399'999.6 / 86'400'000.0, "31.12.1899"},
        {-2.0 - 86'399'999.4 / 86'400'000.0, "28.12.1899 23:59:59"},
        {-1.999999995510397, "30.12.1899"},
        {-0x1.fffffffffffffp-1, "31.12.1899"},
        {-637163.9999999943, "04.07.0155"},
        {-637163.99999999, "03.07.0155 23:59:59"},
        // Rounded once from the exact product: this value times 86,400,000 is
        // a hair below 67,375,999.5 ms, the next double a hair above.
        {0x1.8f43e2fb6becdp-1, "30.12.1899 18:42:55"},
        {0x1.8f43e2fb6becep-1, "30.12.1899 18:42:56"},
        {-1.0 - 0x1.8f43e2fb6becdp-1, "29.12.1899 18:42:55"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeText(c.value, German()), c.text) << c.value;
    }
}

// A "/" outside quotes is replaced by the locale's separator, while a "." or "-" in the picture is
// copied. One d or m gives the number without a leading zero, two or more give two digits. One or
// two y give the last two digits of the year, three or more give four, padded with zeros: year 75
// under "yyyy|yy" is 0075|75.
TEST(DateTimeText, FollowsTheShortDatePicture) {
    const struct {
        const char *picture;
        const char *separator;
        long long day;
        const char *text;
    } cases[] = {
        {"d/m/yy", "-", k5Mar2026, "5-3-26"},
        {"dd.MM.yyyy", "/", k5Mar2026, "05.03.2026"},
        {"DD/MM/YYYY", ".", k5Mar2026, "05.03.2026"},
        {"yyyy/mm/dd", "-", k5Mar2026, "2026-03-05"},
        {"y/m/d", "/", k5Mar2026, "26/3/5"},
        {"yyy-m-d", "/", k5Mar2026, "2026-3-5"},
        {"yy", "/", k1Jan2005, "05"},
        {"yyyy|yy", "/", k1Jan0075, "0075|75"},
        // Quoted text is copied without its quotes, "/" inside included.
        {"'Tag' d \"im\" m/yy", ".", k5Mar2026, "Tag 5 im 3.26"},
        {"d '/' m", ".", k5Mar2026, "5 / 3"},
        {"d 'offen", ".", k5Mar2026, "5 offen"},
        // No names to write: long day and month runs give the number.
        {"dddd, mmmm yyyy", "/", k5Mar2026, "05, 03 2026"},
        // Other letters and characters are copied as they are.
        {"gg d.m", "/", k5Mar2026, "gg 5.3"},
        {"d\xC2\xB7m", "/", k5Mar2026,
         "5\xC2\xB7"
         "3"},
        {"", "/", k5Mar2026, ""},
    };
    for (const auto &c : cases) {
        // Starts from the defaults for each case and sets the picture and the separator only. The
        // days are whole numbers, so no time follows the date and the text shows the picture
        // alone.
        LocaleSettings locale;
        locale.shortDatePicture = c.picture;
        locale.dateSeparator = c.separator;
        EXPECT_EQ(DateTimeText(static_cast<double>(c.day), locale), c.text) << c.picture;
    }
}

// Varies the leading zero of the hour, the time separator and the place of the designator one
// after the other. Minutes and seconds keep two digits in all the cases; the flag touches the hour
// only.
TEST(DateTimeText, FollowsTheLongTimePicture) {
    LocaleSettings noZero24 = German();
    noZero24.hourLeadingZero = false;
    noZero24.timeSeparator = ".";
    LocaleSettings zero12 = Defaults();
    zero12.hourLeadingZero = true;
    // Taken as it comes, without a leading zero, so 15:00 reads 3:00:00; the next locale differs
    // by the flag alone and writes 1:00 as 01:00:00.
    LocaleSettings designatorFirst = YearFirst();
    LocaleSettings designatorFirstZero = YearFirst();
    designatorFirstZero.hourLeadingZero = true;
    const struct {
        const char *name;
        LocaleSettings locale;
        double value;
        const char *text;
    } cases[] = {
        {"24-hour, no leading zero", noZero24, At(k5Mar2026, 9, 5), "05.03.2026 9.05.00"},
        {"24-hour, no leading zero", noZero24, At(k5Mar2026, 21, 5), "05.03.2026 21.05.00"},
        {"12-hour, leading zero", zero12, At(k5Mar2026, 9, 5), "3/5/26 09:05:00 am"},
        {"12-hour, leading zero", zero12, At(k5Mar2026, 0, 5), "3/5/26 12:05:00 am"},
        {"designator first", designatorFirst, At(k5Mar2026, 15), "2026-03-05 nachm. 3:00:00"},
        {"designator first", designatorFirst, At(k5Mar2026, 0, 0, 1), "2026-03-05 vorm. 12:00:01"},
        {"designator first, zero", designatorFirstZero, At(k5Mar2026, 1),
         "2026-03-05 vorm. 01:00:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeText(c.value, c.locale), c.text) << c.name;
    }
}

TEST(DateTimeText, RefusesDatesOutsideTheYears1To9999) {
    const double cases[] = {
        static_cast<double>(k1Jan0001 - 1),  // 31 December of year 0
        static_cast<double>(k31Dec9999 + 1),
        static_cast<double>(k31Dec9999) + 86'399'999.6 / 86'400'000.0,  // rounds into 10000
        1e300,
        -1e300,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (const double value : cases) {
        // The try sits inside the loop, so one refused value does not keep the rest from being
        // checked.
        try {
            const std::string text = DateTimeText(value, German());
            ADD_FAILURE() << value << " written as " << text;
        } catch (const Failure &failure) {
            // what() is a plain character pointer. EXPECT_STREQ compares the characters; EXPECT_EQ
            // on two such pointers would compare addresses.
            EXPECT_STREQ(failure.what(), kDateOutOfRange);
        }
    }
    // Just inside the range the first moment of year 1 is written.
    EXPECT_EQ(DateTimeText(static_cast<double>(k1Jan0001) - 0.25, German()), "01.01.0001 06:00:00");
}

// The date and the time apart, as DateTimeText writes them, and the time also at midnight.
TEST(DateAndTimeTexts, SplitWhatDateTimeTextJoins) {
    // A date of its own must follow the rounding of the time: 0.4 ms before midnight the time
    // becomes 00:00:00 and the date has to move on to 16 December with it. Taking the day from the
    // unrounded value would give the 15th at 00:00:00, a full day too early.
    const struct {
        double value;
        const char *date;
        const char *german;
        const char *defaults;
    } cases[] = {
        {At(k15Dec2026, 13, 5, 9), "15.12.2026", "13:05:09", "1:05:09 pm"},
        {At(k15Dec2026), "15.12.2026", "00:00:00", "12:00:00 am"},
        {static_cast<double>(k15Dec2026) + 86'399'999.6 / 86'400'000.0, "16.12.2026", "00:00:00",
         "12:00:00 am"},
        {-1.25, "29.12.1899", "06:00:00", "6:00:00 am"},
    };
    for (const auto &c : cases) {
        const DateAndTime german = DateAndTimeTexts(c.value, German());
        EXPECT_EQ(german.date, c.date) << c.value;
        EXPECT_EQ(german.time, c.german) << c.value;
        EXPECT_EQ(DateAndTimeTexts(c.value, Defaults()).time, c.defaults) << c.value;
    }
    // The result is dropped on purpose; only the exception counts. The date lies one day past the
    // last that can be written.
    try {
        DateAndTimeTexts(static_cast<double>(k31Dec9999 + 1), German());
        ADD_FAILURE() << "a date after 9999 written";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), kDateOutOfRange);
    }
}

// ---------------------------------------------------------------- reading

struct ReadCase {
    // The text is not copied, so it has to outlive the case; the tables use string literals, which
    // last for the whole program.
    const char *text;
    std::optional<double> value;  // none: the text must fail
};

// Runs each text through the reader under one locale. The year is a parameter with a default
// because only dates with a short year or none depend on it.
void CheckReads(const LocaleSettings &locale, const std::vector<ReadCase> &cases,
                int year = kYear) {
    for (const ReadCase &c : cases) {
        if (c.value) {
            try {
                // Exact equality on doubles: the reader must arrive at the very number At
                // computes, down to the last bit.
                EXPECT_EQ(ReadDateTime(c.text, locale, year), *c.value) << "[" << c.text << "]";
            } catch (const Failure &failure) {
                // A Failure where a value was expected is turned into a test failure that names
                // the text, and the loop goes on with the next case.
                ADD_FAILURE() << "[" << c.text << "] failed: " << failure.what();
            }
        } else {
            ExpectReadFails(c.text, locale, year);
        }
    }
}

// Up to three numbers form the date, then come hour, minutes, seconds and milliseconds, each
// optional from the right; blanks may stand between them. The last part is a count of milliseconds
// and not a decimal fraction: ",5" is 5 ms, ",500" is 500 ms and ",1000" fails. In
// "15.12.202610:00" the year is complete at 2026, so 10 is the hour. With a designator the hour
// must be 1 to 12, so "13 pm" and "0 am" fail although the clock of this locale has 24 hours. A
// number alone is an hour, not a day.
TEST(ReadDateTime, GermanDatesAndTimes) {
    CheckReads(German(), {
                             {"15.12.2026", At(k15Dec2026)},
                             {"15.12.2026 10:00:00", At(k15Dec2026, 10)},
                             {"15.12.2026 10:00", At(k15Dec2026, 10)},
                             {"15.12.2026 10", At(k15Dec2026, 10)},
                             {"15.12.2026 23:59:59,999", At(k15Dec2026, 23, 59, 59, 999)},
                             {"15.12.2026 10:00:00,5", At(k15Dec2026, 10, 0, 0, 5)},
                             {"15.12.2026 10:00:00,500", At(k15Dec2026, 10, 0, 0, 500)},
                             {"15.12.2026.", At(k15Dec2026)},
                             {"15.12.2026. 10:00", At(k15Dec2026, 10)},
                             {"15.12.202610:00", At(k15Dec2026, 10)},
                             {"  15 . 12 . 2026  10 : 05 : 07 , 3  ", At(k15Dec2026, 10, 5, 7, 3)},
                             {"29.2.2024", At(k29Feb2024)},
                             {"5.3.26", At(k5Mar2026)},
                             {"05.03.2026", At(k5Mar2026)},
                             // Two numbers: day and month of the current year.
                             {"1.5", At(k1May2026)},
                             {"1.5.", At(k1May2026)},
                             {"1.5. 10:30", At(k1May2026, 10, 30)},
                             {"1.5.10:30", At(k1May2026, 10, 30)},
                             {"1.5 22:00", At(k1May2026, 22)},
                             // A number ends after the digit that makes it 1000 or more.
                             {"1.1.20261", At(k1Jan2026, 1)},
                             {"1.1.02026", At(k1Jan2026)},
                             // Designators work on a 24-hour clock too.
                             {"15.12.2026 10 pm", At(k15Dec2026, 22)},
                             {"15.12.2026 pm 10:15", At(k15Dec2026, 22, 15)},
                             {"15.12.2026 12:00:00 AM", At(k15Dec2026)},
                             // Before the epoch the time is subtracted.
                             {"29.12.1899", -1.0},
                             {"29.12.1899 06:00", -1.25},
                             {"28.12.1899 18:00:00", -2.75},
                             {"30.12.1899 06:00", 0.25},
                             {"01.01.0001", At(k1Jan0001)},
                             {"31.12.9999 23:59:59,999", At(k31Dec9999, 23, 59, 59, 999)},
                             // A time alone is a value on day 0.
                             {"10", At(0, 10)},
                             {"23:59:59", At(0, 23, 59, 59)},
                             {"0:00", 0.0},
                             {"10:30:15,5", At(0, 10, 30, 15, 5)},
                             {"1 pm", At(0, 13)},
                             {" 7:05 ", At(0, 7, 5)},
                             // Failures.
                             {"24:00:00", std::nullopt},
                             {"dd.mm.yyyy hh:mm:ss", std::nullopt},
                             {"15.12.2026 10:00:00 x", std::nullopt},
                             {"15.12.2026x", std::nullopt},
                             {"15.12.2026 10:00:00,5,", std::nullopt},
                             {"29.2.2026", std::nullopt},
                             {"31.4.2026", std::nullopt},
                             {"0.1.2026", std::nullopt},
                             {"1.0.2026", std::nullopt},
                             {"1.13.2026", std::nullopt},
                             {"1.1.000", std::nullopt},
                             {"1.1.000 10:00", std::nullopt},
                             {"31.4.26 10:00", std::nullopt},
                             {"1.5.40:30", std::nullopt},
                             // The year ends at 1000, the rest is the hour.
                             {"1.1.10000", At(-328716)},
                             {"1.2.3.4", At(37653, 4)},  // 1 Feb 2003, 4:00
                             {"10:60", std::nullopt},
                             {"10:00:60", std::nullopt},
                             {"10:00:00,1000", std::nullopt},
                             {"10:", std::nullopt},
                             {"10:00:", std::nullopt},
                             {"10:00:00,", std::nullopt},
                             {"10:30,5", std::nullopt},
                             {"13 pm", std::nullopt},
                             {"0 am", std::nullopt},
                             {"10 am pm", std::nullopt},
                             {"", std::nullopt},
                             {"   ", std::nullopt},
                         });
}

// The order is month, day, year, so "15/12/2026" fails for its month 15; the reader does not swap
// the numbers to make a date fit. A designator may stand before or behind the time, touch it, and
// be in either case, but needs an hour: "am" alone fails. ".25" is 25 ms. Without a designator
// 23:30 is read as on a 24-hour clock.
TEST(ReadDateTime, DefaultLocaleDatesAndTimes) {
    CheckReads(Defaults(), {
                               {"12/15/2026", At(k15Dec2026)},
                               {"12/15/26 10:00:00 am", At(k15Dec2026, 10)},
                               {"12/15/26 10:00:00 pm", At(k15Dec2026, 22)},
                               {"12/15/26 10:00:00 PM", At(k15Dec2026, 22)},
                               {"12/15/26 10:00:00 Pm", At(k15Dec2026, 22)},
                               {"12/15/26 12:00:00 am", At(k15Dec2026)},
                               {"12/15/26 12:30:00 pm", At(k15Dec2026, 12, 30)},
                               {"12/15/26 am 11:30", At(k15Dec2026, 11, 30)},
                               {"12/15/26 11:30am", At(k15Dec2026, 11, 30)},
                               {"12/15/26 23:30", At(k15Dec2026, 23, 30)},
                               {"12/15/26 10:00:00.25", At(k15Dec2026, 10, 0, 0, 25)},
                               {"12/15", At(k15Dec2026)},
                               {"12/15/", At(k15Dec2026)},
                               {"12/29/1899 6:00:00 am", -1.25},
                               {"10", At(0, 10)},
                               {"12 pm", At(0, 12)},
                               {"pm 12", At(0, 12)},
                               {"10:30:15.5", At(0, 10, 30, 15, 5)},
                               {"15/12/2026", std::nullopt},  // month 15
                               {"2026/12/15", std::nullopt},
                               {"1.5", std::nullopt},  // "." is no separator here
                               {"10:30:15,5", std::nullopt},
                               {"12/15/26 13:00 pm", std::nullopt},
                               {"12/15/26 10:00 xm", std::nullopt},
                               {"am", std::nullopt},
                               {"pm", std::nullopt},
                           });
}

// The designators of the locale are accepted in either case and on either side of the time, and
// the English PM works beside them. They must be complete: "vorm 1" lacks the dot of "vorm." and
// fails. A two-digit year may stand in front as well, so "26-12-15" is the same day as
// "2026-12-15".
TEST(ReadDateTime, YearFirstLocaleWithDesignatorsInFront) {
    CheckReads(YearFirst(), {
                                {"2026-12-15", At(k15Dec2026)},
                                {"26-12-15", At(k15Dec2026)},
                                {"2026-12-15 nachm. 3:00:00", At(k15Dec2026, 15)},
                                {"2026-12-15 NACHM. 3", At(k15Dec2026, 15)},
                                {"2026-12-15 vorm. 12:00:01", At(k15Dec2026, 0, 0, 1)},
                                {"2026-12-15 3:00 nachm.", At(k15Dec2026, 15)},
                                {"2026-12-15 PM 3", At(k15Dec2026, 15)},
                                // Two numbers are month and day unless the day comes first.
                                {"12-15", At(k15Dec2026)},
                                {"vorm. 1", At(0, 1)},
                                {"2026-15-12", std::nullopt},
                                {"nachm.", std::nullopt},
                                {"vorm 1", std::nullopt},
                            });
}

// Reads the same text under each picture, so the day found shows the order used. 1/2/3 is 1
// February 2003, 2 January 2003 or 3 February 2001. Only the first letter counts: "Y.D.M" gives
// year, month, day although D stands before M.
TEST(ReadDateTime, DateOrderComesFromTheFirstDayMonthOrYearLetter) {
    constexpr long long k1Feb2003 = 37653;
    constexpr long long k2Jan2003 = 37623;
    constexpr long long k3Feb2001 = 36925;
    const struct {
        const char *picture;
        long long day;  // of "1/2/3"
    } cases[] = {
        {"d/m/y", k1Feb2003},
        {"MM/dd/yyyy", k2Jan2003},
        {"yyyy/MM/dd", k3Feb2001},
        {"Y.D.M", k3Feb2001},      // either case
        {"'d' m/d/y", k2Jan2003},  // quoted letters do not count
        {"\"y\" d/m/y", k1Feb2003},
        {"no-letters", k2Jan2003},  // none of them: month first
        {"", k2Jan2003},
    };
    for (const auto &c : cases) {
        // The separator stays that of the defaults, so "1/2/3" can be read even where the picture
        // itself uses "." or has no separator.
        LocaleSettings locale;
        locale.shortDatePicture = c.picture;
        EXPECT_EQ(ReadDateTime("1/2/3", locale, kYear), At(c.day)) << c.picture;
    }
    // Two numbers: day first only for day-month-year.
    LocaleSettings dayFirst;
    dayFirst.shortDatePicture = "d/m/y";
    // "5/3" with the day first and "3/5" with the month first are the same day, 5 March of the
    // year passed in.
    EXPECT_EQ(ReadDateTime("5/3", dayFirst, kYear), At(k5Mar2026));
    EXPECT_EQ(ReadDateTime("3/5", Defaults(), kYear), At(k5Mar2026));
}

// A year of one or two digits lands in the hundred years that begin 50 before the current one. For
// 2026 that is 1976 to 2075: 76 becomes 1976 and 75 becomes 2075. The number of digits decides,
// not the value, so "075" is the year 75. In the year 30 the window starts at -20, which makes 90
// the year -10 and no date. The smallest and largest int are there because stepping 50 or 100
// years from them could overflow; they must end in the ordinary Failure.
TEST(ReadDateTime, ShortYearsFallIntoTheWindowAroundTheCurrentYear) {
    constexpr long long k1Jan1999 = 36161;
    constexpr long long k1Jan2098 = 72321;
    const struct {
        int currentYear;
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {2026, "1.1.76", At(k1Jan1976)},  // 50 years back
        {2026, "1.1.75", At(k1Jan2075)},  // 49 years ahead
        {2026, "1.1.00", At(k1Jan2000)},
        {2026, "1.1.0", At(k1Jan2000)},
        {2026, "1.1.5", At(k1Jan2005)},
        {2026, "1.1.075", At(k1Jan0075)},  // three digits as written
        {2026, "1.1.0075", At(k1Jan0075)},
        {2000, "1.1.50", At(k1Jan1950)},
        {2000, "1.1.49", At(k1Jan2049)},
        {2049, "1.1.99", At(k1Jan1999)},
        {2049, "1.1.98", At(k1Jan2098)},
        {2026, "1.5", At(k1May2026)},
        {2000, "1.1", At(k1Jan2000)},
        {30, "1.1.90", std::nullopt},  // year -10
        {0, "1.1", std::nullopt},      // no year 0
        {10000, "1.1", std::nullopt},
        {-2147483647 - 1, "1.1.5", std::nullopt},
        {2147483647, "1.1.5", std::nullopt},
    };
    // The messages name the current year too, since the same short text stands for different dates
    // in different years.
    for (const auto &c : cases) {
        if (c.value) {
            EXPECT_EQ(ReadDateTime(c.text, German(), c.currentYear), *c.value)
                << c.text << " in " << c.currentYear;
        } else {
            ExpectReadFails(c.text, German(), c.currentYear);
        }
    }
}

// The separators and designators come from the locale and may be blank, empty, equal to each other
// or longer than one byte. Each locale below changes just these strings, so the number rules stay
// those of the locale it starts from.
TEST(ReadDateTime, OddSeparatorsAndDesignators) {
    // The date separator is also the character that may stand between any two parts, so the reader
    // has to tell "15 12" apart from a day followed by an hour.
    LocaleSettings blankDate = German();
    blankDate.dateSeparator = " ";
    // Date, time and milliseconds all use ".", so the separators no longer show where the date
    // ends. Only the numbers can decide that.
    LocaleSettings sameSeparators = German();
    sameSeparators.timeSeparator = ".";
    sameSeparators.decimalSeparator = ".";
    // With empty separators no two numbers can be joined: an hour alone still reads, with or
    // without a designator, but "1/2" and "10:00" fail.
    LocaleSettings noSeparators = Defaults();
    noSeparators.dateSeparator = "";
    noSeparators.timeSeparator = "";
    noSeparators.decimalSeparator = "";
    // A separator of two bytes must match as a whole; its first byte alone, as in the last case of
    // this locale, is no separator. Both designators begin with the same three bytes, so that
    // shared start does not say which is meant and fails.
    LocaleSettings multiByte = German();
    multiByte.dateSeparator = "\xC2\xB7";  // middle dot
    multiByte.amDesignator = "\xE5\x8D\x88\xE5\x89\x8D";
    multiByte.pmDesignator = "\xE5\x8D\x88\xE5\xBE\x8C";
    LocaleSettings shortDesignators = Defaults();
    shortDesignators.amDesignator = "a";
    shortDesignators.pmDesignator = "p";
    // An empty string matches at any place of a text. Here it must not count as a designator: "3
    // pm" still has to find the English one and give 15:00.
    LocaleSettings emptyDesignators = Defaults();
    emptyDesignators.amDesignator = "";
    emptyDesignators.pmDesignator = "";

    CheckReads(blankDate, {
                              {"15 12 2026", At(k15Dec2026)},
                              {"15 12 2026 10:00", At(k15Dec2026, 10)},
                              {"15  12", At(k15Dec2026)},
                          });
    // A date is preferred where the numbers allow one: "1.5" is 1 May, while "10.30" has no month
    // 30 and is read as 10:30.
    CheckReads(sameSeparators, {
                                   {"15.12.2026 10.30.15.5", At(k15Dec2026, 10, 30, 15, 5)},
                                   {"10.30", At(0, 10, 30)},  // no month 30: a time
                                   {"1.5", At(k1May2026)},
                               });
    CheckReads(noSeparators, {
                                 {"10", At(0, 10)},
                                 {"10 pm", At(0, 22)},
                                 {"1/2", std::nullopt},
                                 {"10:00", std::nullopt},
                             });
    CheckReads(multiByte, {
                              {"15\xC2\xB7"
                               "12\xC2\xB7"
                               "2026",
                               At(k15Dec2026)},
                              {"\xE5\x8D\x88\xE5\xBE\x8C 3:00", At(0, 15)},
                              {"3:00 \xE5\x8D\x88\xE5\x89\x8D", At(0, 3)},
                              {"3:00 AM", At(0, 3)},
                              {"3:00 \xE5\x8D\x88", std::nullopt},  // cut designator
                              {"15\xC2"
                               "12\xC2"
                               "2026",
                               std::nullopt},
                          });
    // "AM" wins over a shorter locale designator that starts it.
    CheckReads(shortDesignators, {
                                     {"10 a", At(0, 10)},
                                     {"10 p", At(0, 22)},
                                     {"10 am", At(0, 10)},
                                     {"10 PM", At(0, 22)},
                                     {"pm 10", At(0, 22)},
                                 });
    CheckReads(emptyDesignators, {
                                     {"3 pm", At(0, 15)},
                                     {"3 am", At(0, 3)},
                                     {"3 ", At(0, 3)},
                                 });
}

// Odd texts either read to the value given or fail with the exact message;
// none may crash or throw anything else.
TEST(ReadDateTime, OddTextsReadOrFailCleanly) {
    // Ten thousand nines stand for a number beyond any integer type. The long runs of separators
    // and blanks check that the reader gets through them without using up the stack or reading
    // past the end.
    const std::string longDigits(10'000, '9');
    const std::string longSeparators(10'000, '.');
    const std::string longSpaces(10'000, ' ');
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"/", std::nullopt},
        {"//", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {":", std::nullopt},
        {"::", std::nullopt},
        {",", std::nullopt},
        {"1.", std::nullopt},
        {".1", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.2026..", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1.1.99999999999999", std::nullopt},
        {"99999999999999.1.2026", std::nullopt},
        {"1:99999999999999", std::nullopt},
        {"10:00:00,99999999999", std::nullopt},
        {"am", std::nullopt},
        {"pm pm", std::nullopt},
        {"am 10 pm", std::nullopt},
        {"AM10", At(0, 10)},
        {"10PM", At(0, 22)},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e5", std::nullopt},
        {"12:-5", std::nullopt},
        {"\t10", std::nullopt},
        {"10\t", std::nullopt},
        {"\xFF\xFE", std::nullopt},
        {"\xC3", std::nullopt},
        {"10 \xC3", std::nullopt},
        {"\xEF\xBC\x91\xEF\xBC\x90", std::nullopt},  // full-width digits
        {"1.5.2026 10:00:00 pm pm", std::nullopt},
        {longDigits, std::nullopt},
        {longSeparators, std::nullopt},
        {longSpaces, std::nullopt},
        {longSpaces + "10" + longSpaces, At(0, 10)},
        {std::string("1\0"
                     "2",
                     3),
         std::nullopt},
    };
    // The expected results hold for all three locales, so the table keeps to texts whose outcome
    // does not depend on the separators or the order of the date.
    for (const LocaleSettings &locale : {German(), Defaults(), YearFirst()}) {
        for (const auto &c : cases) {
            // Cuts the text shown in messages to 40 bytes, as some cases have 10,000 and more.
            const std::string shown = c.text.substr(0, 40);
            try {
                const double value = ReadDateTime(c.text, locale, kYear);
                // Reading a text that should fail is reported here, not by an exception; the value
                // is then compared only if the case has one.
                EXPECT_TRUE(c.value.has_value()) << "[" << shown << "] read as " << value;
                if (c.value) {
                    EXPECT_EQ(value, *c.value) << "[" << shown << "]";
                }
            } catch (const Failure &failure) {
                EXPECT_FALSE(c.value.has_value()) << "[" << shown << "] failed";
                // The text as passed (what() ends at a NUL character).
                EXPECT_EQ(std::string_view(failure.what()), FailureText(c.text).c_str());
            }
        }
    }
}

// ---------------------------------------------------------------- round trips

TEST(DateTimeRoundTrip, TextToValueToText) {
    // The texts are in the exact form the locale writes, down to leading zeros and the case of the
    // designators; "5.3.26" would be read but come back as 05.03.2026. For the defaults 1/1/76 and
    // 12/31/75 are the two ends of the window for 2026: the first day of 1976 and the last of
    // 2075.
    const struct {
        LocaleSettings locale;
        std::vector<const char *> texts;
    } cases[] = {
        {German(),
         {"15.12.2026 10:00:00", "15.12.2026", "29.12.1899 06:00:00", "30.12.1899", "01.01.0001",
          "01.01.0001 23:59:59", "31.12.9999 23:59:59", "29.02.2024 00:00:01",
          "28.12.1899 18:00:00", "01.01.1800 12:34:56"}},
        {Defaults(),
         {"12/15/26 10:00:00 am", "12/15/26 10:00:00 pm", "12/15/26 12:00:01 am",
          "12/15/26 12:59:59 pm", "2/29/24", "1/1/76 11:59:59 pm", "12/31/75 1:00:00 am"}},
        {YearFirst(), {"2026-12-15 nachm. 3:00:00", "2026-12-15 vorm. 12:00:01", "0001-01-01"}},
    };
    for (const auto &c : cases) {
        for (const char *text : c.texts) {
            EXPECT_EQ(DateTimeText(ReadDateTime(text, c.locale, kYear), c.locale), text);
        }
    }
}

TEST(DateTimeRoundTrip, ValueToTextToValue) {
    // All the values are whole seconds, since the text drops the milliseconds and could not bring
    // them back. Days before the epoch are included because reading has to subtract the time there
    // just as writing took it off.
    const std::vector<double> values = {
        0.0,
        At(k15Dec2026, 10),
        At(k15Dec2026, 23, 59, 59),
        At(k15Dec2026, 0, 0, 1),
        -1.25,
        At(k28Dec1899, 23, 59, 59),
        At(k1Jan1800, 12, 34, 56),
        At(k1Jan0001, 0, 0, 1),
        At(k31Dec9999, 23, 59, 59),
    };
    for (const double value : values) {
        EXPECT_EQ(ReadDateTime(DateTimeText(value, German()), German(), kYear), value) << value;
        EXPECT_EQ(ReadDateTime(DateTimeText(value, YearFirst()), YearFirst(), kYear), value)
            << value;
    }
    // Two-digit years come back when they lie in the window.
    for (const double value : {At(k15Dec2026, 13, 14, 15), At(k1Jan1976, 0, 0, 1), At(k1Jan2075)}) {
        // The text holds only two digits of the year. 1976 and 2075 are the first and last year
        // that survive this for 2026; 1975 would come back as 2075.
        EXPECT_EQ(ReadDateTime(DateTimeText(value, Defaults()), Defaults(), kYear), value);
    }
}

// ---------------------------------------------------------------- durations

constexpr double k45Minutes = 45.0 / 1440.0;

// Before the epoch a plain sum goes the wrong way: -1.25 is 06:00, and adding 45 minutes, 0.03125,
// gives -1.21875, which is 05:15. The point must first be put on a time line that runs evenly,
// moved there, and turned back into the stored form. The cases cross the epoch in both directions,
// and a negative duration turns adding into going back.
TEST(Durations, MovePointsAlongTheTimeLineInEveryEra) {
    const struct {
        const char *from;
        bool add;
        double days;
        const char *to;
    } cases[] = {
        {"29.12.1899 06:00:00", true, k45Minutes, "29.12.1899 06:45:00"},
        {"29.12.1899 23:30:00", true, k45Minutes, "30.12.1899 00:15:00"},
        {"01.01.0026 06:00:00", true, k45Minutes, "01.01.0026 06:45:00"},
        {"29.12.1899 06:45:00", false, k45Minutes, "29.12.1899 06:00:00"},
        {"30.12.1899 00:15:00", false, k45Minutes, "29.12.1899 23:30:00"},
        {"30.12.1899", false, 1.0 / 86400.0, "29.12.1899 23:59:59"},
        {"28.12.1899 12:00:00", true, 2.0, "30.12.1899 12:00:00"},
        {"31.12.1899 12:00:00", false, 3.0, "28.12.1899 12:00:00"},
        {"29.12.1899 06:00:00", true, -0.25, "29.12.1899"},
        {"15.12.2026 10:00:00", false, 46372.0, "29.12.1899 10:00:00"},
        {"01.01.1800 23:00:00", true, 1.0 / 24.0, "02.01.1800"},
        {"02.01.0001 00:30:00", false, 1.0, "01.01.0001 00:30:00"},
    };
    for (const auto &c : cases) {
        // Both ends are given as text and read by ReadDateTime, so a fault in the reader shows up
        // here as well.
        const double from = ReadDateTime(c.from, German(), kYear);
        const double to = c.add ? AddDuration(from, c.days) : SubtractDuration(from, c.days);
        EXPECT_EQ(DateTimeText(to, German()), c.to) << c.from << (c.add ? " + " : " - ") << c.days;
        // Compares the numbers after the texts: DateTimeText cuts the seconds, so a result some
        // milliseconds too late would have the right text and still be wrong.
        EXPECT_EQ(to, ReadDateTime(c.to, German(), kYear)) << c.from;
    }
}

// The point and the duration are taken exactly, added and rounded once.
TEST(Durations, RoundOnceOnTheTimeLine) {
    // 1/2048 of a day is 86,400,000 / 2048 = 42,187.5 ms. As a power of two it is stored without
    // error, which makes this an exact tie between two milliseconds.
    constexpr double kTie = -1.0 - 1.0 / 2048;  // 29.12.1899 00:00:42.1875 exactly
    constexpr long long k29Dec1899 = -86'400'000;
    // In the first case the order of the steps decides. Rounding both operands first gives 697,935
    // - 3,936 = 693,999 ms, which is written 00:11:33; adding the exact values gives 693,999.53
    // and rounds to 694,000, which is 00:11:34.
    const struct {
        double value;
        double duration;
        std::optional<long long> ms;  // the result on the time line; none: the plain sum
    } cases[] = {
        // 00:11:37.935298 less 3.935768 s is 00:11:33.999530: 00:11:34.
        {-0.008077954840904233, -4.555286938306645e-05, 694'000},
        {kTie, 0.0, k29Dec1899 + 42'188},  // a half up
        // A duration far below what even the extended type adds to the
        // point still decides a tie.
        {kTie, -1e-25, k29Dec1899 + 42'187},
        {kTie, 1e-25, k29Dec1899 + 42'188},
        {kTie, 1.0, 42'188},
        {-1.999999995510397, 1.0 / 86'400'000, 1},
        {-0.5, -1e300, std::nullopt},  // beyond any date
    };
    for (const auto &c : cases) {
        const double sum = AddDuration(c.value, c.duration);
        // Subtracting the negated duration must give the same result as adding it, so each case
        // covers both functions.
        const double difference = SubtractDuration(c.value, -c.duration);
        // Where the result is beyond any date there is no millisecond to round to, and both
        // functions return the plain floating-point sum. The rest of the loop needs a value in
        // c.ms.
        if (!c.ms) {
            EXPECT_EQ(sum, c.value + c.duration);
            EXPECT_EQ(difference, c.value + c.duration);
            continue;
        }
        // Compares on the time line rather than the stored doubles, so the expected values can be
        // written as whole milliseconds.
        EXPECT_EQ(TimeLineMilliseconds(sum), c.ms) << c.value << " + " << c.duration;
        EXPECT_EQ(TimeLineMilliseconds(difference), c.ms) << c.value << " - " << -c.duration;
    }
    EXPECT_EQ(DateTimeText(AddDuration(-0.008077954840904233, -4.555286938306645e-05), German()),
              "30.12.1899 00:11:34");
}

// Converts a stored value to milliseconds since the epoch on a line that runs evenly through it:
// the day times 86,400,000 plus the time of day, also for negative days. -1.25 is -86,400,000 +
// 21,600,000 = -64,800,000. NaN, the infinities and numbers too far out have no result.
TEST(Durations, TimeLineMilliseconds) {
    const struct {
        double value;
        std::optional<std::int64_t> ms;
        // False also where two numbers mean the same moment: -0.25 and 0.25 are both 30 December
        // 06:00, and only the second comes back. Values that were rounded cannot come back either.
        bool stored;  // FromTimeLineMilliseconds gives the value back
    } cases[] = {
        {0.0, 0, true},
        {1.5, 129'600'000, true},
        {-1.25, -64'800'000, true},  // 29.12.1899 06:00
        {-0.25, 21'600'000, false},  // 30.12.1899 06:00, stored as 0.25
        {At(k1Jan0001, 0, 0, 1), k1Jan0001 * 86'400'000 + 1000, true},
        {-1.999999995510397, 0, false},
        {-0x1.fffffffffffffp-1, 86'400'000, false},
        {NAN, std::nullopt, false},
        {INFINITY, std::nullopt, false},
        {-2e10, std::nullopt, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimeLineMilliseconds(c.value), c.ms) << c.value;
        if (c.stored) {
            // The optional is read without a check, so a case may set the flag only if it has
            // milliseconds.
            EXPECT_EQ(FromTimeLineMilliseconds(*c.ms), c.value) << c.value;
        }
    }
}

// From the epoch on the stored number is the time line itself, so nothing needs converting and
// nothing may be rounded. 1e-9 of a day is 0.0864 ms; rounding the result to the millisecond would
// make that case 0.
TEST(Durations, AtOrAfterTheEpochTheResultIsThePlainSumBitForBit) {
    const double now = 46371.427315972222;
    const double cases[][2] = {
        {now, 0.03125},   {now, 1.0 / 3.0},
        {0.0, 1.0 / 7.0}, {At(k15Dec2026, 23, 59, 59, 999), 123456.789},
        {1e-9, 1e-12},    {now, -now},
    };
    for (const auto &[value, duration] : cases) {
        EXPECT_EQ(AddDuration(value, duration), value + duration) << value << " + " << duration;
        // The space between the two minus signs is needed: written together they would be the
        // decrement operator.
        EXPECT_EQ(SubtractDuration(value, -duration), value - -duration) << value;
    }
}

TEST(Durations, LaterComparesPointsInTime) {
    const struct {
        double value;
        double other;
        bool later;
    } cases[] = {
        {0.5, 0.25, true},      {0.25, 0.5, false},   {0.5, 0.5, false},
        {-1.25, -1.5, false},  // 29.12.1899 06:00 is before 12:00 of that day
        {-1.5, -1.25, true},    {-1.25, -2.75, true},  // 28.12.1899 18:00 is the day before
        {-0.25, 0.25, false},                          // both 30.12.1899 06:00
        {0.25, -0.25, false},   {-0.5, 0.25, true},   {-1.25, 45000.5, false},
        {45000.5, -1.25, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsLater(c.value, c.other), c.later) << c.value << " later than " << c.other;
    }
}

// ------------------------------------------------- durations by fixed places

double Seconds(long double seconds) {
    // Divides in long double and narrows once at the end. The reader's result is compared with
    // this exactly, so an extra rounding here could make a right result fail.
    return static_cast<double>(seconds / 86400.0L);
}

// Returns the message as a string of its own, since the pointer from what() is good only while the
// exception lives.
std::string FixedPlaceFailure(std::string_view text) {
    try {
        ReadFixedPlaceDuration(text);
    } catch (const Failure &failure) {
        return failure.what();
    }
    // Reached when the text was read after all. The marker matches none of the expected messages,
    // so the comparison fails and shows what happened.
    return "no failure";
}

// Hours, minutes and seconds are the two characters at places 0, 3 and 6, counted from zero,
// whatever stands between them. " 1: 2: 3" is 3600 + 120 + 3 = 3723 s, and "$A" is a hexadecimal
// 10. In "02€00€07" the sign takes three bytes but one place, so counting bytes would find the
// minutes inside it.
TEST(ReadFixedPlaceDuration, ReadsHoursMinutesAndSecondsAtTheirPlaces) {
    const struct {
        const char *text;
        long double seconds;
    } cases[] = {
        // clang-format off
        {"01:30:00",    5400},
        {"00:00:01",    1},
        {"99:99:99",    99 * 3600 + 99 * 60 + 99},  // parts above 59 add up
        {"01x30y15",    5415},                      // the separators are not looked at
        {"01:30:00 Uhr", 5400},                     // nor is anything after the seconds
        {" 1: 2: 3",    3723},                      // a part may start with blanks
        {"-1:00:00",    -3600},
        {"$A:$A:$1",    10 * 3600 + 10 * 60 + 1},   // hexadecimal parts
        // A place is a character, not a byte.
        {"01·30·00", 5400},
        {"02€00€07", 7207},
        // clang-format on
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReadFixedPlaceDuration(c.text), Seconds(c.seconds)) << c.text;
    }
}

// The message quotes the two characters found at the place, not the part a person would see:
// "1:30:00" has "1:" where the hours belong. The parts are checked from left to right, so the
// first bad one is named. A blank may lead a part, but "5 " with a blank behind the digit fails.
TEST(ReadFixedPlaceDuration, NamesThePartThatIsNoWholeNumber) {
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        // clang-format off
        {"hh:mm:ss",  "'hh' ist kein gültiger Integerwert"},
        {"1:30:00",   "'1:' ist kein gültiger Integerwert"},  // one-digit hour
        {"01:3:00",   "'3:' ist kein gültiger Integerwert"},
        {"01:30:",    "'' ist kein gültiger Integerwert"},     // a shorter text, an empty part
        {"0130",      "'' ist kein gültiger Integerwert"},
        {"",          "'' ist kein gültiger Integerwert"},
        {"01:mm:xx",  "'mm' ist kein gültiger Integerwert"},  // minutes before seconds
        {"01:30:5 ",  "'5 ' ist kein gültiger Integerwert"},
        // A place is a character, not a byte: the umlauts are the hours.
        {"üü:00:00", "'üü' ist kein gültiger Integerwert"},
        {"€1:00:00", "'€1' ist kein gültiger Integerwert"},
        // clang-format on
    };
    for (const auto &c : cases) EXPECT_EQ(FixedPlaceFailure(c.text), c.message) << c.text;
}

// ---------------------------------------------------------------- the clock

TEST(CurrentDateTime, IsTheLocalTimeToTheMillisecond) {
    const std::time_t now = std::time(nullptr);
    // localtime returns a pointer to storage it shares between calls, so the fields are copied at
    // once.
    const std::tm local = *std::localtime(&now);
    const double value = CurrentDateTime();
    // The same moment worked out from the calendar fields.
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0; both are shifted to calendar numbers here.
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    // The difference of the two calendar days is the day number since the epoch, reached through
    // the standard calendar and not through the code under test.
    const double expected = At((sys_days{date} - sys_days{year{1899} / December / 30}).count(),
                               local.tm_hour, local.tm_min, local.tm_sec);
    // The second was taken before the reading and carries no milliseconds, so the reading may lie
    // up to a second or so after it. Two seconds leave room for that, and the next check rules out
    // a reading before it.
    EXPECT_NEAR(value, expected, 2.0 / 86400.0);
    EXPECT_GE(value, expected);

    // Milliseconds are kept: a few readings spread over some milliseconds
    // cannot all fall on whole seconds, and each is a whole millisecond.
    bool sawMilliseconds = false;
    // Twenty readings with 3 ms between them span at least 57 ms, so they cannot all lie in one
    // millisecond.
    for (int i = 0; i < 20; ++i) {
        const double reading = CurrentDateTime();
        const double ms = (reading - std::floor(reading)) * 86'400'000.0;
        // A double near 46,000 has steps of about 0.0006 ms of a day, so a stored whole
        // millisecond comes back slightly off. The tolerance of 0.01 ms allows for this and still
        // catches a reading with finer parts.
        EXPECT_NEAR(ms, std::round(ms), 0.01);
        if (static_cast<long long>(std::round(ms)) % 1000 != 0) sawMilliseconds = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(sawMilliseconds);
}

TEST(YearOf, IsTheYearOfTheDateAsWritten) {
    // The year follows the same rounding as the written date: 0.0000000001 of a day is under 0.01
    // ms, so that value rounds up to midnight and belongs to 2026, while a quarter of a day
    // earlier is 2025. A value with no date in range gives 0 instead of a Failure, and 0 is free
    // for this because the dates start at year 1.
    const struct {
        double value;
        int year;
    } cases[] = {
        // clang-format off
        {At(k15Dec2026, 9),                       2026},
        {At(k1Jan2026),                           2026},
        {At(k1Jan2026) - 0.25,                    2025},
        {At(k1Jan2026) - 0.0000000001,            2026},  // rounds to the millisecond, as written
        {0,                                       1899},
        {At(-1, 6),                               1899},  // before the epoch
        {At(k1Jan0001),                           1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {3'000'000,                               0},     // after 9999
        // clang-format on
    };
    for (const auto &c : cases) EXPECT_EQ(YearOf(c.value), c.year) << c.value;
}

}  // namespace
}  // namespace qor
