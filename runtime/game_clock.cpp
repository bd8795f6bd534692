/*
 * Computes the instant and local time a game shows, by adding a lead in milliseconds to the
 * computer's clock, and turns that lead and a zone name to and from text. Leads typed in seconds
 * and leads read from the settings text pass through one range check; a typed game time is first
 * resolved in the zone and then compared with the computer's clock. Copies of a clock point to one
 * shared state, so readings through any copy follow the last Set. A clock should be tested with
 * operator bool before it is read.
 */
#include "runtime/game_clock.h"

#include <cmath>
#include <optional>
#include <utility>

#include "runtime/failure.h"
#include "runtime/number_text.h"
#include "runtime/system_zone.h"

namespace qor {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

[[noreturn]] void FailLead(std::string_view text) {
    throw Failure("'" + std::string(text) + "' ist kein gültiger Gleitkommawert");
}

// The finite test comes first because a NaN compares false with the limit and would slip past it.
// The limit keeps the product small enough for llround; a lead of exactly kMaxLeadMs still passes.
std::int64_t LeadOfSeconds(long double seconds, std::string_view text) {
    if (!std::isfinite(seconds) || std::fabs(seconds) * 1000 > kMaxLeadMs) FailLead(text);
    return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

LocaleSettings WithDecimal(const char *separator) {
    LocaleSettings locale;
    locale.decimalSeparator = separator;
    return locale;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds only the ASCII letters A to Z, so the result does not depend on the process locale; other
// bytes must match exactly.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Rounds to the nearest unit, halves away from zero. Integer division truncates toward zero, so
// negative values are mirrored first: with unit 1000, 1499 gives 1000, 1500 gives 2000 and -1500
// gives -2000.
std::int64_t Rounded(std::int64_t ms, std::int64_t unit) {
    const std::int64_t half = unit / 2;
    return ms >= 0 ? (ms + half) / unit * unit : -((-ms + half) / unit * unit);
}

}  // namespace

std::int64_t ReadClockLead(std::string_view text, const LocaleSettings &locale) {
    return LeadOfSeconds(ReadDecimal(text, locale), text);
}

std::string ClockLeadText(std::int64_t leadMs, const LocaleSettings &locale) {
    return DecimalText(static_cast<long double>(leadMs) / 1000.0L, locale);
}

std::string ClockSettingText(const ClockSetting &setting) {
    return "[Uhr]\r\nVersatz=" + ClockLeadText(setting.leadMs, WithDecimal(".")) +
           "\r\nZone=" + (setting.zone.empty() ? std::string(kSystemZoneName) : setting.zone) +
           "\r\n";
}

ClockSetting ReadClockSetting(std::string_view fileText) {
    ClockSetting setting;
    bool inSection = false;
    while (!fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        const std::string_view line =
            Trimmed(fileText.substr(0, end == std::string_view::npos ? fileText.size() : end));
        // A last line without a line feed uses up the rest, which ends the loop.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
        if (line.starts_with('[')) {
            // The test for the closing bracket must stay first: for a line of just "[" the length
            // less 2 would wrap around.
            inSection =
                line.ends_with(']') && SameWord(Trimmed(line.substr(1, line.size() - 2)), "Uhr");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (SameWord(key, "Versatz")) {
            const bool comma = value.find(',') != std::string_view::npos;
            setting.leadMs = ReadClockLead(value, WithDecimal(comma ? "," : "."));
        } else if (SameWord(key, "Zone")) {
            // The system zone's name is stored as an empty string, the reverse of what
            // ClockSettingText writes.
            setting.zone = SameWord(value, kSystemZoneName) ? std::string() : std::string(value);
        }
    }
    return setting;
}

std::int64_t LeadFromTypedGameTime(std::string_view typed, const LocaleSettings &locale,
                                   const ZoneRules &zone, Instant computerNow) {
    const DateTime today = ZonedAt(zone, computerNow).local;
    const DateTime value = ReadDateTime(typed, locale, YearOf(today));
    std::optional<Instant> best;
    const auto consider = [&](DateTime local) {
        const std::optional<Instant> at = InstantOf(ResolveLocal(zone, local));
        if (!at) return;
        const auto distance = [&](Instant i) {
            return i.ms > computerNow.ms ? i.ms - computerNow.ms : computerNow.ms - i.ms;
        };
        // The strict comparison keeps the earlier candidate when two are equally near.
        if (!best || distance(*at) < distance(*best)) best = at;
    };
    // ReadDateTime gives a time typed alone as the time of day 0.
    if (value >= 0 && value < 1) {
        const DateTime day = std::floor(today);
        // With the computer at 23:59 and "00:01" typed, today's candidate lies 23 hours 58 minutes
        // back and tomorrow's 2 minutes ahead, so tomorrow wins and the lead is 120000.
        for (const double shift : {-1.0, 0.0, 1.0}) consider(day + shift + value);
    } else {
        consider(value);
    }
    // Reached without a candidate when no considered local time gave an instant; FailLead never
    // returns, so best can be dereferenced below.
    if (!best) FailLead(typed);
    const std::int64_t lead = Rounded(best->ms - computerNow.ms, 1000);
    if (lead > kMaxLeadMs || lead < -kMaxLeadMs) FailLead(typed);
    return lead;
}

GameClock::GameClock() : GameClock(SystemNow, 0, SystemZone()) {}

GameClock::GameClock(ComputerClock computer, std::int64_t leadMs, SharedZone zone)
    : state_(std::make_shared<State>(State{std::move(computer), leadMs, std::move(zone)})) {}

GameClock GameClock::OfLocalTimes(Clock clock) {
    return GameClock(
        [clock = std::move(clock)] {
            const std::optional<std::int64_t> ms = TimeLineMilliseconds(clock());
            // A local time that has no place on the time line reads as instant 0 instead of
            // failing.
            return Instant{ms.value_or(0)};
        },
        0, FixedZone(0));
}

GameClock::operator bool() const {
    return state_->computer && state_->zone != nullptr;
}

// Needs a computer clock; calling an empty std::function throws std::bad_function_call.
Instant GameClock::NowInstant() const {
    return Instant{state_->computer().ms + state_->leadMs};
}

ZonedTime GameClock::Now() const {
    return ZonedAt(*state_->zone, NowInstant());
}

const ZoneRules &GameClock::Zone() const {
    return *state_->zone;
}

SharedZone GameClock::SharedRules() const {
    return state_->zone;
}

std::int64_t GameClock::LeadMs() const {
    return state_->leadMs;
}

// Takes the lead as given; the limit kMaxLeadMs is applied where leads are read from text. A null
// zone makes operator bool false for all copies.
void GameClock::Set(std::int64_t leadMs, SharedZone zone) {
    state_->leadMs = leadMs;
    state_->zone = std::move(zone);
}

}  // namespace qor
