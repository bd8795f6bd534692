#include "runtime/datetime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/date_picture.h"
#include "runtime/failure.h"
#include "runtime/local_clock.h"
#include "runtime/number_text.h"
#include "runtime/text_steps.h"

namespace qor {

namespace {

using namespace std::chrono;

constexpr long long kMsPerDay = 86'400'000;
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

// A date-time split into its calendar day and the milliseconds of that day.
struct Moment {
    year_month_day date;
    long long msOfDay = 0;
};

__extension__ typedef __int128 Wide;

// A count of days as an exact number of milliseconds: significand * 2^exponent.
// The product with 86,400,000 needs up to 70 bits, more than even the extended
// type holds; rounding it to that type first could make a value just below a
// half millisecond a half, which would then round up. So it is kept in
// integers.
struct ExactMilliseconds {
    Wide significand = 0;  // below 2^70 in size
    int exponent = 0;
};

ExactMilliseconds ExactMillisecondsOf(double days) {
    if (days == 0) return {};
    int exponent = 0;
    const double mantissa = std::frexp(days, &exponent);
    const auto digits = static_cast<std::int64_t>(std::ldexp(mantissa, 53));  // exact
    // days * 86,400,000 = digits * 84,375 * 2^10 * 2^(exponent - 53)
    return {static_cast<Wide>(digits) * 84'375, exponent - 43};
}

// The power of two that the size of x stays below.
int TopOf(const ExactMilliseconds &x) {
    return x.exponent + 70;
}

// x in units of 2^-scale milliseconds, rounded down.
Wide Scaled(const ExactMilliseconds &x, int scale) {
    const int shift = x.exponent + scale;
    if (shift >= 0) return x.significand << shift;
    if (shift <= -127) return x.significand < 0 ? -1 : 0;
    return x.significand >> -shift;  // rounds toward minus infinity
}

// The whole milliseconds nearest to the exact sum of two counts of days, a half
// up, rounded once. None when the sum may reach 2^62 milliseconds.
std::optional<long long> RoundedMillisecondsOfSum(double a, double b) {
    const ExactMilliseconds x = ExactMillisecondsOf(a);
    const ExactMilliseconds y = ExactMillisecondsOf(b);
    if (x.significand == 0 && y.significand == 0) return 0;
    const int top = x.significand == 0   ? TopOf(y)
                    : y.significand == 0 ? TopOf(x)
                                         : std::max(TopOf(x), TopOf(y));
    if (top > 62) return std::nullopt;
    if (top <= -2) return 0;  // each below a quarter: the sum is below a half
    // The larger term lies whole above 2^-scale, so it is exact; the sum, below
    // 2^126, misses at most the smaller term's bits below that, less than one
    // unit. An integer plus less than one unit rounds down to the same multiple
    // of 2^scale, so that loss cannot change the result.
    const int scale = 124 - top;  // 62 to 126
    const Wide sum = Scaled(x, scale) + Scaled(y, scale);
    return static_cast<long long>((sum + (Wide{1} << (scale - 1))) >> scale);
}

// Farther from the epoch than any date; the milliseconds stay far from the
// limits of 64 bits.
constexpr double kTimeLineDays = 1e10;

// The point in time that lies duration days after value, in milliseconds since
// the epoch on the continuous time line, rounded once. Below 0 the whole part
// of the value counts the days toward the past and the size of its fraction is
// the time of day, which runs forward like any other.
std::optional<long long> TimeLineMillisecondsAfter(DateTime value, double duration) {
    if (!std::isfinite(value) || !std::isfinite(duration) || std::fabs(value) > kTimeLineDays) {
        return std::nullopt;
    }
    const double day = std::trunc(value);
    // Exact: taking the whole days off a double leaves bits it already holds.
    const double timeOfDay = std::fabs(value - day);
    const std::optional<long long> ms = RoundedMillisecondsOfSum(timeOfDay, duration);
    if (!ms) return std::nullopt;
    return static_cast<long long>(day) * kMsPerDay + *ms;
}

// A point on the time line as its day since the epoch and the milliseconds of
// that day.
void SplitMilliseconds(long long ms, long long &dayCount, long long &msOfDay) {
    dayCount = ms / kMsPerDay;
    msOfDay = ms % kMsPerDay;
    if (msOfDay < 0) {
        dayCount -= 1;
        msOfDay += kMsPerDay;
    }
}

// Rounds the value to the nearest millisecond on the time line and splits it:
// a time of day that rounds to the end of its day is the next day's midnight,
// before the epoch as after. False when the value is not a number or its date
// lies outside the years 1 to 9999.
bool SplitDateTime(DateTime value, Moment &moment) {
    // Rough bounds first; the exact year check follows.
    if (!std::isfinite(value) || value < -700'000.0 || value > 3'000'000.0) return false;
    const std::optional<long long> ms = TimeLineMillisecondsAfter(value, 0);
    if (!ms) return false;
    long long dayCount = 0;
    SplitMilliseconds(*ms, dayCount, moment.msOfDay);
    moment.date = year_month_day{kEpoch + days{dayCount}};
    const int y = static_cast<int>(moment.date.year());
    return y >= 1 && y <= 9999;
}

// The long time: designator prefix, hour, ":mm:ss", designator suffix.
std::string TimeText(long long msOfDay, const LocaleSettings &locale) {
    const long long seconds = msOfDay / 1000;  // milliseconds are cut, never rounded up
    const long long hour = seconds / 3600;
    const long long minute = seconds / 60 % 60;
    const long long second = seconds % 60;
    const std::string &designator = hour < 12 ? locale.amDesignator : locale.pmDesignator;
    std::string out;
    if (!locale.clock24 && locale.designatorFirst) {
        out += designator;
        out += ' ';
    }
    const long long shownHour = locale.clock24 ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    AppendZeroPadded(out, shownHour, locale.hourLeadingZero ? 2 : 1);
    out += locale.timeSeparator;
    AppendZeroPadded(out, minute, 2);
    out += locale.timeSeparator;
    AppendZeroPadded(out, second, 2);
    if (!locale.clock24 && !locale.designatorFirst) {
        out += ' ';
        out += designator;
    }
    return out;
}

enum class Designator { kNone, kAm, kPm };

struct Number {
    long long value = 0;
    int digits = 0;
};

// Reads a date-time text from left to right. Every read either advances the
// position and succeeds, or leaves the position where it was and fails.
class Reader {
  public:
    Reader(std::string_view text, const LocaleSettings &locale) : text_(text), locale_(locale) {}

    bool AtEnd() {
        SkipSpaces();
        return pos_ == text_.size();
    }

    std::size_t Position() const { return pos_; }
    void Rewind(std::size_t pos) { pos_ = pos; }

    // Digits up to the first non-digit, or up to the one that brings the value
    // to 1000 or more.
    bool ReadNumber(Number &number) {
        const std::size_t start = pos_;
        SkipSpaces();
        if (pos_ == text_.size() || !IsDigit(text_[pos_])) {
            pos_ = start;
            return false;
        }
        number = Number{};
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            number.value = number.value * 10 + (text_[pos_] - '0');
            ++number.digits;
            ++pos_;
            if (number.value >= 1000) break;
        }
        return true;
    }

    bool ReadSeparator(std::string_view separator) {
        const std::size_t start = pos_;
        SkipSpaces();
        if (!separator.empty() && text_.substr(pos_).starts_with(separator)) {
            pos_ += separator.size();
            return true;
        }
        // A blank as the separator has just been skipped as a space.
        if (separator == " " && pos_ > start) return true;
        pos_ = start;
        return false;
    }

    // The locale's designators or "AM" and "PM", ASCII letters in either case;
    // the longest that matches wins.
    Designator ReadDesignator() {
        const std::size_t start = pos_;
        SkipSpaces();
        const std::array<std::pair<std::string_view, Designator>, 4> candidates{{
            {locale_.amDesignator, Designator::kAm},
            {locale_.pmDesignator, Designator::kPm},
            {"AM", Designator::kAm},
            {"PM", Designator::kPm},
        }};
        Designator found = Designator::kNone;
        std::size_t length = 0;
        for (const auto &[word, kind] : candidates) {
            if (word.size() > length && MatchesHere(word)) {
                found = kind;
                length = word.size();
            }
        }
        if (found == Designator::kNone) {
            pos_ = start;
        } else {
            pos_ += length;
        }
        return found;
    }

  private:
    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    bool MatchesHere(std::string_view word) const {
        if (word.empty() || text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (AsciiLower(text_[pos_ + i]) != AsciiLower(word[i])) return false;
        }
        return true;
    }

    std::string_view text_;
    const LocaleSettings &locale_;
    std::size_t pos_ = 0;
};

// Hour, optionally minutes, seconds and milliseconds, with a designator before
// the hour or after the time.
bool ReadTime(Reader &reader, const LocaleSettings &locale, long long &msOfDay) {
    const std::size_t start = reader.Position();
    Designator designator = reader.ReadDesignator();
    Number hour;
    Number minute;
    Number second;
    Number ms;
    bool ok = reader.ReadNumber(hour);
    if (ok && reader.ReadSeparator(locale.timeSeparator)) {
        ok = reader.ReadNumber(minute);
        if (ok && reader.ReadSeparator(locale.timeSeparator)) {
            ok = reader.ReadNumber(second);
            if (ok && reader.ReadSeparator(locale.decimalSeparator)) ok = reader.ReadNumber(ms);
        }
    }
    if (ok && designator == Designator::kNone) designator = reader.ReadDesignator();
    if (ok && designator != Designator::kNone) {
        if (hour.value < 1 || hour.value > 12) {
            ok = false;
        } else {
            if (hour.value == 12) hour.value = 0;
            if (designator == Designator::kPm) hour.value += 12;
        }
    }
    ok = ok && hour.value < 24 && minute.value < 60 && second.value < 60 && ms.value < 1000;
    if (!ok) {
        reader.Rewind(start);
        return false;
    }
    msOfDay = ((hour.value * 60 + minute.value) * 60 + second.value) * 1000 + ms.value;
    return true;
}

// A year of one or two digits lies from 50 years before the current year to
// 49 years after it.
long long PlaceShortYear(long long written, long long currentYear) {
    const long long first = currentYear - 50;
    const long long century = (first >= 0 ? first / 100 : (first - 99) / 100) * 100;
    long long result = century + written;
    if (result < first) result += 100;
    return result;
}

// Two or three numbers joined by the date separator and optionally one more
// separator; the day count of that date since the epoch.
bool ReadDate(Reader &reader, const LocaleSettings &locale, long long currentYear,
              bool allowThreeNumbers, long long &dayCount) {
    const std::size_t start = reader.Position();
    Number first;
    Number second;
    Number third;
    bool three = false;
    bool ok = reader.ReadNumber(first) && reader.ReadSeparator(locale.dateSeparator) &&
              reader.ReadNumber(second);
    if (ok && reader.ReadSeparator(locale.dateSeparator) && allowThreeNumbers &&
        reader.ReadNumber(third)) {
        three = true;
        reader.ReadSeparator(locale.dateSeparator);
    }
    if (!ok) {
        reader.Rewind(start);
        return false;
    }
    const DateOrder order =
        DateOrderOf(ParseDatePicture(locale.shortDatePicture, locale.dateSeparator));
    long long y = currentYear;
    long long m = 0;
    long long d = 0;
    if (three) {
        Number yearNumber;
        switch (order) {
            case DateOrder::kDayMonthYear:
                d = first.value, m = second.value, yearNumber = third;
                break;
            case DateOrder::kMonthDayYear:
                m = first.value, d = second.value, yearNumber = third;
                break;
            case DateOrder::kYearMonthDay:
                yearNumber = first, m = second.value, d = third.value;
                break;
        }
        y = yearNumber.digits <= 2 ? PlaceShortYear(yearNumber.value, currentYear)
                                   : yearNumber.value;
    } else if (order == DateOrder::kDayMonthYear) {
        d = first.value, m = second.value;
    } else {
        m = first.value, d = second.value;
    }
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) {
        reader.Rewind(start);
        return false;
    }
    const year_month_day date{year{static_cast<int>(y)}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (!date.ok()) {
        reader.Rewind(start);
        return false;
    }
    dayCount = (sys_days{date} - kEpoch).count();
    return true;
}

DateTime FromParts(long long dayCount, long long msOfDay) {
    const double time = static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay);
    const double dayValue = static_cast<double>(dayCount);
    return dayCount >= 0 ? dayValue + time : dayValue - time;
}

// A point in time as its day on the continuous time line and the fraction of
// that day that has passed. The stored value keeps the day in its whole part
// and the time of day in the size of its fraction, before the epoch as after.
struct AxisPoint {
    double day;
    double fraction;
    friend auto operator<=>(const AxisPoint &, const AxisPoint &) = default;
};

AxisPoint OnAxis(DateTime value) {
    const double day = std::trunc(value);
    return {day, std::fabs(value - day)};
}

// Moves the value by a number of days along the time line: both taken
// exactly, added and rounded once to the millisecond; the plain sum when it is
// out of any range a date can have.
DateTime MoveOnAxis(DateTime value, double days, DateTime plainSum) {
    if (!std::isfinite(plainSum)) return plainSum;
    const std::optional<long long> ms = TimeLineMillisecondsAfter(value, days);
    return ms ? FromTimeLineMilliseconds(*ms) : plainSum;
}

}  // namespace

DateTime CurrentDateTime() {
    LocalTime now;
    if (!ReadLocalClock(now)) return 0.0;
    const year_month_day date{year{now.year}, month{static_cast<unsigned>(now.month)},
                              day{static_cast<unsigned>(now.day)}};
    const long long dayCount = (sys_days{date} - kEpoch).count();
    const long long ms =
        ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000 + now.millisecond;
    const long double sum = static_cast<long double>(dayCount) +
                            static_cast<long double>(ms) / static_cast<long double>(kMsPerDay);
    return static_cast<double>(sum);
}

int YearOf(DateTime value) {
    Moment moment;
    return SplitDateTime(value, moment) ? static_cast<int>(moment.date.year()) : 0;
}

DateTime AddDuration(DateTime value, DateTime duration) {
    const DateTime plain = value + duration;
    if (value >= 0 && plain >= 0) return plain;
    return MoveOnAxis(value, duration, plain);
}

DateTime SubtractDuration(DateTime value, DateTime duration) {
    const DateTime plain = value - duration;
    if (value >= 0 && plain >= 0) return plain;
    return MoveOnAxis(value, -duration, plain);
}

std::optional<std::int64_t> TimeLineMilliseconds(DateTime value) {
    return TimeLineMillisecondsAfter(value, 0);
}

DateTime FromTimeLineMilliseconds(std::int64_t ms) {
    long long dayCount = 0;
    long long msOfDay = 0;
    SplitMilliseconds(ms, dayCount, msOfDay);
    return FromParts(dayCount, msOfDay);
}

bool IsLater(DateTime value, DateTime other) {
    if (value >= 0 && other >= 0) return value > other;
    if (std::isnan(value) || std::isnan(other)) return false;
    return OnAxis(value) > OnAxis(other);
}

namespace {

// The moment of the value; fails with kDateOutOfRange where DateTimeText would.
Moment WritableMoment(DateTime value) {
    Moment moment;
    if (!SplitDateTime(value, moment)) throw Failure(kDateOutOfRange);
    return moment;
}

std::string DateText(const Moment &moment, const LocaleSettings &locale) {
    return DateByPicture(
        static_cast<int>(moment.date.year()), static_cast<unsigned>(moment.date.month()),
        static_cast<unsigned>(moment.date.day()), locale.shortDatePicture, locale.dateSeparator);
}

}  // namespace

std::string DateTimeText(DateTime value, const LocaleSettings &locale) {
    const Moment moment = WritableMoment(value);
    std::string text = DateText(moment, locale);
    if (moment.msOfDay >= 1000) {  // hours, minutes or seconds other than 0
        text += ' ';
        text += TimeText(moment.msOfDay, locale);
    }
    return text;
}

DateAndTime DateAndTimeTexts(DateTime value, const LocaleSettings &locale) {
    const Moment moment = WritableMoment(value);
    return {DateText(moment, locale), TimeText(moment.msOfDay, locale)};
}

DateTime ReadDateTime(std::string_view text, const LocaleSettings &locale, int currentYear) {
    // A date of three numbers is tried first. When it is followed by something
    // other than a time, the text may still be a date of two numbers with a
    // closing separator followed by a time ("15.12. 10:00", "15.12.10:00").
    // A text whose date does not exist is no date at all.
    for (const bool threeNumbers : {true, false}) {
        Reader reader(text, locale);
        long long dayCount = 0;
        if (!ReadDate(reader, locale, currentYear, threeNumbers, dayCount)) break;
        const std::size_t afterDate = reader.Position();
        if (reader.AtEnd()) return FromParts(dayCount, 0);
        reader.Rewind(afterDate);
        long long msOfDay = 0;
        // Text after a complete date and time is refused, so that a typo is not
        // silently dropped.
        if (ReadTime(reader, locale, msOfDay) && reader.AtEnd()) {
            return FromParts(dayCount, msOfDay);
        }
    }
    Reader reader(text, locale);
    long long msOfDay = 0;
    if (ReadTime(reader, locale, msOfDay) && reader.AtEnd()) return FromParts(0, msOfDay);
    throw Failure("'" + std::string(text) + "' ist kein gültiger Datums- und Zeitwert");
}

namespace {

// The characters from the first'th (counted from 0) on, at most count of them,
// of a UTF-8 text; a character is one code point.
std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
    const auto offsetOf = [text](std::size_t character) {
        std::size_t offset = 0;
        for (; offset < text.size(); ++offset) {
            if (StartsCharacter(text[offset]) && character-- == 0) break;
        }
        return offset;
    };
    const std::size_t begin = offsetOf(first);
    const std::size_t end = offsetOf(first + count);
    return text.substr(begin, end - begin);
}

}  // namespace

DateTime ReadFixedPlaceDuration(std::string_view text) {
    const std::int64_t hours = ReadWholeNumber(Characters(text, 0, 2));
    const std::int64_t minutes = ReadWholeNumber(Characters(text, 3, 2));
    const std::int64_t seconds = ReadWholeNumber(Characters(text, 6, 2));
    return static_cast<DateTime>(static_cast<long double>(hours * 3600 + minutes * 60 + seconds) /
                                 86400.0L);
}

}  // namespace qor
