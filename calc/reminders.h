#pragma once
// Reminders of departures: one notice a minute before a departure and one at
// the departure, each at most once. The clock is passed in: the class never
// reads it, so its owner decides how often to look and tests set any time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datetime.h"
#include "runtime/locale_settings.h"
#include "runtime/zone_rules.h"

namespace qor {

struct Reminder {
    std::uint64_t id = 0;  // unique while the object lives
    std::string start;     // "x:y" as the fields held them
    std::string target;
    DateTime departure = 0;
};

enum class ReminderMoment {
    OneMinuteBefore,  // "Abmarsch in 1 Minute"
    Departure,        // "Jetzt abmarschieren"
};

struct ReminderNotice {
    ReminderMoment moment;
    Reminder reminder;
};

class DepartureReminders {
  public:
    static constexpr std::int64_t kWarningMs = 60'000;

    // Keeps a reminder of a departure after now; the same start, target and
    // departure (to the second, as the departure is shown) are kept once. A
    // departure less than a minute away gets the departure notice only.
    // Returns whether a reminder was added. The reminders wait on the
    // absolute time line: departureAt is the departure's point in time, the
    // departure its local time as shown, and now the point in time now, so
    // that the hour that comes twice when the clock is put back never brings
    // a notice early.
    bool Add(std::string start, std::string target, DateTime departure, Instant departureAt,
             Instant now);
    // The same for local times of a zone without changes: each value is its
    // own point in time (TimeLineMilliseconds). One object takes one kind.
    bool Add(std::string start, std::string target, DateTime departure, DateTime now);
    // The same two, returning the reminder's id when one was added.
    std::optional<std::uint64_t> Keep(std::string start, std::string target, DateTime departure,
                                      Instant departureAt, Instant now);
    std::optional<std::uint64_t> Keep(std::string start, std::string target, DateTime departure,
                                      DateTime now);

    // The notices that are due at now and were not given yet, soonest
    // departure first. A reminder gives each notice at most once; once its
    // departure is reached it gives the departure notice, however late, and is
    // done. When now is already past the departure, the minute's warning is
    // skipped: it would name a moment that has gone.
    std::vector<ReminderNotice> Due(Instant now);
    std::vector<ReminderNotice> Due(DateTime now);

    // The moment of the next notice, if any reminder is kept, as the local
    // time of a zone without changes. It may lie before now when the clock
    // was put back: the notices wait for the clock.
    std::optional<DateTime> NextDeadline() const;

    // The milliseconds from now to the next notice's moment, on the time line;
    // none when no reminder is kept or now is not a point in time.
    std::optional<std::int64_t> MillisecondsUntilNext(Instant now) const;
    std::optional<std::int64_t> MillisecondsUntilNext(DateTime now) const;

    bool Remove(std::uint64_t id);
    // Removes every reminder whose id is among ids.
    void Remove(const std::vector<std::uint64_t> &ids);
    void Clear();
    std::vector<Reminder> Pending() const;  // soonest departure first
    bool Empty() const { return kept_.empty(); }

  private:
    std::optional<std::int64_t> NextDeadlineMs() const;

    struct Kept {
        Reminder reminder;
        std::int64_t departureMs;  // the departure in milliseconds on the time line
        bool warned;
    };
    std::vector<Kept> kept_;  // soonest departure first, equal ones in the order added
    std::uint64_t nextId_ = 1;
};

// The notice's text: what is due, the start, the target and the departure in
// the locale's form.
std::string ReminderText(const ReminderNotice &notice, const LocaleSettings &locale);

// A reminder as a list reads it: "<time> Abmarsch <start> → <target>", the
// departure's date before its time when it is not the date of now.
std::string ReminderLabel(const Reminder &reminder, DateTime now, const LocaleSettings &locale);

}  // namespace qor
