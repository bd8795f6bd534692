#pragma once
// The game's clock: the computer's clock plus the game's lead on it, shown in
// the game's time zone. Every "now" of the program is read from it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datetime.h"
#include "runtime/locale_settings.h"
#include "runtime/zone_rules.h"

namespace qor {

// The name of the system's zone in the choice of zones and in the file.
inline constexpr const char *kSystemZoneName = "Systemzeit";

// What is kept of the game's clock per game world.
struct ClockSetting {
    std::int64_t leadMs = 0;  // the game clock's lead on the computer's clock
    std::string zone;         // empty: the system's zone; else a zone's name, "Europe/Berlin"
    friend bool operator==(const ClockSetting &, const ClockSetting &) = default;
};

// The largest lead that is taken, either way: a year of 366 days.
inline constexpr std::int64_t kMaxLeadMs = 366LL * 86'400'000;

// A lead typed in seconds, a signed decimal in the locale's form ("2",
// "-1,5"), rounded to the millisecond. Fails with
// "'<text>' ist kein gültiger Gleitkommawert" for any other text and for a
// lead beyond a year.
std::int64_t ReadClockLead(std::string_view text, const LocaleSettings &locale);

// The lead in seconds as ReadClockLead reads it back ("0", "2", "-1,5").
std::string ClockLeadText(std::int64_t leadMs, const LocaleSettings &locale);

// The section of the file that keeps the setting, lines ending in CR LF:
// "[Uhr]", "Versatz=<seconds>" (a decimal point, whatever the locale) and
// "Zone=<name>" ("Systemzeit" for the system's zone).
std::string ClockSettingText(const ClockSetting &setting);

// The setting from the text of a whole file: the keys of its section "[Uhr]"
// (the section's and the keys' names in any case, blanks around names and
// values, lines ending in LF or CR LF, the last key of a name wins); a key
// left out keeps its default, other sections and keys are passed over.
// "Versatz" takes a decimal point or comma. Fails as ReadClockLead does for a
// lead that cannot be read.
ClockSetting ReadClockSetting(std::string_view fileText);

// The lead that makes the game's clock show what the user typed at the moment
// the typing was confirmed (Enter): the typed time, read in the zone
// (ResolveLocal), less the computer's clock at that moment, rounded to whole
// seconds, as the game shows whole seconds. Whatever time went by while the
// user typed does not count: the typed time is taken as what the game showed
// when Enter was pressed. A time typed without a date is taken on the day,
// among the game's yesterday, today and tomorrow, that puts it nearest the
// computer's clock, so that a time typed just around midnight falls on the
// right side of it. Fails as ReadDateTime does, and as ReadClockLead for a lead
// beyond a year.
std::int64_t LeadFromTypedGameTime(std::string_view typed, const LocaleSettings &locale,
                                   const ZoneRules &zone, Instant computerNow);

// The clock. Copies share one setting: a lead or zone set through one copy is
// what all of them read from then on, so the windows that show the game's
// time follow one clock.
class GameClock {
  public:
    using ComputerClock = std::function<Instant()>;

    // The computer's clock without a lead, in the system's zone: the
    // program's clock before the user sets another.
    GameClock();
    GameClock(ComputerClock computer, std::int64_t leadMs, SharedZone zone);

    // A clock that shows the local times of clock, in a zone without changes;
    // for callers that set the local time directly, as tests do.
    static GameClock OfLocalTimes(Clock clock);

    // Whether the clock can be read: false for one made without the
    // computer's clock or without a zone.
    explicit operator bool() const;

    Instant NowInstant() const;
    ZonedTime Now() const;  // in the game's zone
    DateTime LocalNow() const { return Now().local; }
    const ZoneRules &Zone() const;   // valid until the zone is set again
    SharedZone SharedRules() const;  // the zone's rules, kept as long as they are held
    std::int64_t LeadMs() const;

    void Set(std::int64_t leadMs, SharedZone zone);

  private:
    struct State {
        ComputerClock computer;
        std::int64_t leadMs = 0;
        SharedZone zone;
    };
    std::shared_ptr<State> state_;
};

}  // namespace qor
