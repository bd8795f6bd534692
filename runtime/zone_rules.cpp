#include "runtime/zone_rules.h"

#include <chrono>
#include <cmath>
#include <string>

#include "runtime/text_steps.h"

namespace qor {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

class Fixed final : public ZoneRules {
  public:
    explicit Fixed(int offsetSeconds) : offsetSeconds_(offsetSeconds) {}
    int OffsetSecondsAt(Instant) const override { return offsetSeconds_; }

  private:
    int offsetSeconds_;
};

// The day of a year on which a rule changes the clock.
struct DayRule {
    enum class Kind { MonthWeekDay, JulianNoLeap, DayOfYear } kind = Kind::MonthWeekDay;
    int monthOfYear = 0, week = 0, dayOfWeek = 0;  // MonthWeekDay, 0 Sunday
    int day = 0;                                   // JulianNoLeap (1..365), DayOfYear (0..365)
    int secondsIntoDay = 2 * 3600;                 // local time of the change

    // The day's number since the epoch in the given year.
    std::int64_t DayIn(int y) const {
        const year yy{y};
        switch (kind) {
            case Kind::MonthWeekDay: {
                const year_month ym = yy / std::chrono::month{static_cast<unsigned>(monthOfYear)};
                const sys_days first = sys_days{ym / 1};
                const int firstWeekday = static_cast<int>(weekday{first}.c_encoding());
                int d = 1 + (dayOfWeek - firstWeekday + 7) % 7 + 7 * (week - 1);
                const int length = static_cast<int>(unsigned{(ym / last).day()});
                while (d > length) d -= 7;
                return (first + days{d - 1} - kEpoch).count();
            }
            case Kind::JulianNoLeap: {
                int d = day - 1;  // 0-based, February 29 not counted
                if (yy.is_leap() && day >= 60) ++d;
                return (sys_days{yy / January / 1} + days{d} - kEpoch).count();
            }
            case Kind::DayOfYear:
                return (sys_days{yy / January / 1} + days{day} - kEpoch).count();
        }
        return 0;
    }
};

class Rule final : public ZoneRules {
  public:
    int standard = 0;  // offsets east of Greenwich, in seconds
    int summer = 0;
    bool hasSummer = false;
    DayRule toSummer;
    DayRule toStandard;

    int OffsetSecondsAt(Instant instant) const override {
        if (!hasSummer) return standard;
        // The year of the standard local time; no zone changes its clock
        // around New Year, so the year of the instant's own day does.
        const std::int64_t localMs = instant.ms + standard * 1000LL;
        std::int64_t dayCount = localMs / kMsPerDay;
        if (localMs % kMsPerDay < 0) --dayCount;
        const int y = static_cast<int>(year_month_day{kEpoch + days{dayCount}}.year());
        // Each change happens at the local time of the offset before it.
        const std::int64_t start = ChangeMs(toSummer, y) - standard * 1000LL;
        const std::int64_t end = ChangeMs(toStandard, y) - summer * 1000LL;
        const bool inSummer = start < end ? (instant.ms >= start && instant.ms < end)
                                          : (instant.ms < end || instant.ms >= start);
        return inSummer ? summer : standard;
    }

  private:
    static std::int64_t ChangeMs(const DayRule &rule, int y) {
        return rule.DayIn(y) * kMsPerDay + rule.secondsIntoDay * 1000LL;
    }
};

// Reads the rule text from left to right.
class RuleReader {
  public:
    explicit RuleReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // Three or more letters, or any characters but '>' within '<' and '>'.
    bool Name() {
        const std::size_t start = pos_;
        if (Take('<')) {
            while (pos_ < text_.size() && text_[pos_] != '>') ++pos_;
            if (!Take('>') || pos_ - start < 5) return Fail(start);
            return true;
        }
        while (pos_ < text_.size() && IsAsciiLetter(text_[pos_])) ++pos_;
        return pos_ - start >= 3 || Fail(start);
    }

    bool Number(int &value, int maxDigits) {
        const std::size_t start = pos_;
        value = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_]) &&
               pos_ - start < std::size_t(maxDigits)) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        return pos_ > start;
    }

    // [+-]h[h[h]][:mm[:ss]] as seconds; hours up to maxHours.
    bool Time(int &seconds, int maxHours) {
        const std::size_t start = pos_;
        int sign = 1;
        if (Take('-')) {
            sign = -1;
        } else {
            Take('+');
        }
        int h = 0, m = 0, s = 0;
        if (!Number(h, 3) || h > maxHours) return Fail(start);
        if (Take(':') && (!Number(m, 2) || m > 59)) return Fail(start);
        if (Take(':') && (!Number(s, 2) || s > 59)) return Fail(start);
        seconds = sign * ((h * 60 + m) * 60 + s);
        return true;
    }

    bool Day(DayRule &rule) {
        const std::size_t start = pos_;
        if (Take('M')) {
            rule.kind = DayRule::Kind::MonthWeekDay;
            if (!Number(rule.monthOfYear, 2) || rule.monthOfYear < 1 || rule.monthOfYear > 12 ||
                !Take('.') || !Number(rule.week, 1) || rule.week < 1 || rule.week > 5 ||
                !Take('.') || !Number(rule.dayOfWeek, 1) || rule.dayOfWeek > 6) {
                return Fail(start);
            }
        } else if (Take('J')) {
            rule.kind = DayRule::Kind::JulianNoLeap;
            if (!Number(rule.day, 3) || rule.day < 1 || rule.day > 365) return Fail(start);
        } else {
            rule.kind = DayRule::Kind::DayOfYear;
            if (!Number(rule.day, 3) || rule.day > 365) return Fail(start);
        }
        if (Take('/') && !Time(rule.secondsIntoDay, 167)) return Fail(start);
        return true;
    }

  private:
    static bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool Fail(std::size_t start) {
        pos_ = start;
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Moves a local time by a number of seconds, as AddDuration moves it.
DateTime MovedBySeconds(DateTime local, int seconds) {
    return seconds == 0 ? local : AddDuration(local, seconds / 86400.0);
}

ZonedTime Moved(const ZoneRules &zone, const ZonedTime &time, DateTime moved) {
    const std::optional<std::int64_t> ms = TimeLineMilliseconds(moved);
    if (!ms) return {moved, time.offsetSeconds};
    const int offset = zone.OffsetSecondsAt(Instant{*ms - time.offsetSeconds * 1000LL});
    return {MovedBySeconds(moved, offset - time.offsetSeconds), offset};
}

}  // namespace

const ZoneRules &ZoneWithoutChanges() {
    static const Fixed utc(0);
    return utc;
}

SharedZone FixedZone(int offsetSeconds) {
    return std::make_shared<Fixed>(offsetSeconds);
}

SharedZone RuleZone(std::string_view text) {
    auto rule = std::make_shared<Rule>();
    RuleReader reader(text);
    int westOfGreenwich = 0;
    if (!reader.Name() || !reader.Time(westOfGreenwich, 24)) return nullptr;
    rule->standard = -westOfGreenwich;
    if (reader.AtEnd()) return rule;
    if (!reader.Name()) return nullptr;
    rule->hasSummer = true;
    rule->summer = rule->standard + 3600;
    if (!reader.AtEnd() && !reader.Peek(',')) {
        if (!reader.Time(westOfGreenwich, 24)) return nullptr;
        rule->summer = -westOfGreenwich;
    }
    // Without rules of its own, a summer time changes as in the United States.
    rule->toSummer = DayRule{DayRule::Kind::MonthWeekDay, 3, 2, 0};
    rule->toStandard = DayRule{DayRule::Kind::MonthWeekDay, 11, 1, 0};
    if (reader.Take(',')) {
        if (!reader.Day(rule->toSummer) || !reader.Take(',') || !reader.Day(rule->toStandard)) {
            return nullptr;
        }
    }
    if (!reader.AtEnd()) return nullptr;
    return rule;
}

std::optional<Instant> InstantOf(const ZonedTime &time) {
    const std::optional<std::int64_t> ms = TimeLineMilliseconds(time.local);
    if (!ms) return std::nullopt;
    return Instant{*ms - time.offsetSeconds * 1000LL};
}

ZonedTime ZonedAt(const ZoneRules &zone, Instant instant) {
    const int offset = zone.OffsetSecondsAt(instant);
    return {FromTimeLineMilliseconds(instant.ms + offset * 1000LL), offset};
}

namespace {

// The offsets a local time can be read with, by how the clock shows it.
struct Readings {
    LocalShowing showing = LocalShowing::Once;
    int chosen = 0;  // the offset ResolveLocal reads it with
};

Readings ReadingsOf(const ZoneRules &zone, std::int64_t localMs) {
    // No zone changes its clock twice within four days: the offsets two days
    // before and after are the only ones the local time can have.
    constexpr std::int64_t kTwoDays = 2 * kMsPerDay;
    const int before = zone.OffsetSecondsAt(Instant{localMs - kTwoDays});
    const int after = zone.OffsetSecondsAt(Instant{localMs + kTwoDays});
    const auto fits = [&](int offset) {
        return zone.OffsetSecondsAt(Instant{localMs - offset * 1000LL}) == offset;
    };
    const bool beforeFits = fits(before);
    const bool afterFits = fits(after);
    if (beforeFits && afterFits && before != after) {
        // A repeat: the first, with the larger offset.
        return {LocalShowing::Twice, before > after ? before : after};
    }
    if (beforeFits) return {LocalShowing::Once, before};
    if (afterFits) return {LocalShowing::Once, after};
    // A gap: neither fits; the offset before the change is read.
    return {LocalShowing::Skipped, before};
}

}  // namespace

ZonedTime ResolveLocal(const ZoneRules &zone, DateTime local) {
    const std::optional<std::int64_t> ms = TimeLineMilliseconds(local);
    if (!ms) return {local, 0};
    const int chosen = ReadingsOf(zone, *ms).chosen;
    const int shown = zone.OffsetSecondsAt(Instant{*ms - chosen * 1000LL});
    return {MovedBySeconds(local, shown - chosen), shown};
}

LocalShowing ShowingOf(const ZoneRules &zone, DateTime local) {
    const std::optional<std::int64_t> ms = TimeLineMilliseconds(local);
    if (!ms) return LocalShowing::Once;
    return ReadingsOf(zone, *ms).showing;
}

ZonedTime AddRealDuration(const ZoneRules &zone, const ZonedTime &time, DateTime duration) {
    return Moved(zone, time, AddDuration(time.local, duration));
}

ZonedTime SubtractRealDuration(const ZoneRules &zone, const ZonedTime &time, DateTime duration) {
    return Moved(zone, time, SubtractDuration(time.local, duration));
}

bool IsLaterInTime(const ZonedTime &a, const ZonedTime &b) {
    if (a.offsetSeconds == b.offsetSeconds) return IsLater(a.local, b.local);
    const std::optional<Instant> x = InstantOf(a);
    const std::optional<Instant> y = InstantOf(b);
    if (!x || !y) return IsLater(a.local, b.local);
    return *x > *y;
}

}  // namespace qor
