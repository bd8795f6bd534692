/*
 * Keeps upcoming departures in a list sorted by their point in time and hands out the notices that
 * have come due. The overloads for local times convert them to the time line and call the ones for
 * instants, so each rule stands in one place. An owner can wait for MillisecondsUntilNext and then
 * call Due, which marks warnings as given and drops departures it has announced. Keep finds
 * duplicates and the place to insert by binary search, so whatever changes the list must leave it
 * sorted.
 */
#include "calc/reminders.h"

#include <algorithm>
#include <utility>

namespace qor {
namespace {

// The second a departure is shown with: date-time texts cut the milliseconds.
std::int64_t ShownSecond(std::int64_t ms) {
    // Rounds down on both sides of zero: 1999 gives 1 and -1 gives -1. Plain division would cut
    // towards zero and put -999 to 999 into one second.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

bool DepartureReminders::Add(std::string start, std::string target, DateTime departure,
                             DateTime now) {
    return Keep(std::move(start), std::move(target), departure, now).has_value();
}

bool DepartureReminders::Add(std::string start, std::string target, DateTime departure,
                             Instant departureAt, Instant now) {
    return Keep(std::move(start), std::move(target), departure, departureAt, now).has_value();
}

std::optional<std::uint64_t> DepartureReminders::Keep(std::string start, std::string target,
                                                      DateTime departure, DateTime now) {
    const std::optional<std::int64_t> departureOnTimeLine = TimeLineMilliseconds(departure);
    const std::optional<std::int64_t> nowOnTimeLine = TimeLineMilliseconds(now);
    // A value without a place on the time line cannot be compared, so nothing is kept.
    if (!departureOnTimeLine || !nowOnTimeLine) return std::nullopt;
    return Keep(std::move(start), std::move(target), departure, Instant{*departureOnTimeLine},
                Instant{*nowOnTimeLine});
}

std::optional<std::uint64_t> DepartureReminders::Keep(std::string start, std::string target,
                                                      DateTime departure, Instant departureAt,
                                                      Instant now) {
    const std::int64_t departureMs = departureAt.ms;
    const std::int64_t nowMs = now.ms;
    // A departure at this very moment counts as passed.
    if (departureMs <= nowMs) return std::nullopt;
    // The same reminder departs in the same shown second: only the kept ones
    // of that second are looked at (the list is sorted by departure), so that
    // the thousands of a plan are kept quickly.
    const std::int64_t secondMs = ShownSecond(departureMs) * 1000;
    const auto byMs = [](const Kept &kept, std::int64_t ms) { return kept.departureMs < ms; };
    // The range covers one shown second, start included and end excluded: for a departure at 5400
    // ms it is 5000 to 5999, so an entry at 5900 can be a duplicate and one at 6000 cannot.
    const auto from = std::lower_bound(kept_.begin(), kept_.end(), secondMs, byMs);
    const auto to = std::lower_bound(from, kept_.end(), secondMs + 1000, byMs);
    const auto same = [&](const Kept &kept) {
        return kept.reminder.start == start && kept.reminder.target == target;
    };
    if (std::any_of(from, to, same)) return std::nullopt;

    // Entries before from depart in an earlier second, so the search can start there. The upper
    // bound puts a new entry behind equal ones, which keeps them in the order added.
    const auto after =
        std::upper_bound(from, kept_.end(), departureMs,
                         [](std::int64_t ms, const Kept &kept) { return ms < kept.departureMs; });
    // Ids go up only when a reminder is kept and are not used again, even after Clear.
    const std::uint64_t id = nextId_++;
    // Within the last minute the warning counts as given from the start: a departure at 100000 ms
    // kept at 70000 is past its warning at 40000, so only the departure notice remains. The
    // strings are moved only now, since the search for duplicates above still needed them.
    kept_.insert(after, Kept{Reminder{id, std::move(start), std::move(target), departure},
                             departureMs, nowMs >= departureMs - kWarningMs});
    return id;
}

std::vector<ReminderNotice> DepartureReminders::Due(DateTime now) {
    const std::optional<std::int64_t> nowOnTimeLine = TimeLineMilliseconds(now);
    if (!nowOnTimeLine) return {};
    return Due(Instant{*nowOnTimeLine});
}

std::vector<ReminderNotice> DepartureReminders::Due(Instant now) {
    std::vector<ReminderNotice> notices;
    const std::int64_t nowMs = now.ms;
    for (auto it = kept_.begin(); it != kept_.end();) {
        // Tested before the warning, so that a late call gives the departure notice alone. The
        // reminder can be moved out because its entry is erased at once; erase returns the next
        // entry, hence no step forward.
        if (nowMs >= it->departureMs) {
            notices.push_back({ReminderMoment::Departure, std::move(it->reminder)});
            it = kept_.erase(it);
            continue;
        }
        // The reminder is copied here, as its entry stays for the departure notice.
        if (!it->warned && nowMs >= it->departureMs - kWarningMs) {
            it->warned = true;
            notices.push_back({ReminderMoment::OneMinuteBefore, it->reminder});
        }
        ++it;
    }
    return notices;
}

std::optional<std::int64_t> DepartureReminders::NextDeadlineMs() const {
    std::optional<std::int64_t> next;
    // The first entry need not have the next deadline, so all are looked at: with a warned
    // departure at 100000 ms and an unwarned one at 150000, the second comes first, with its
    // warning at 90000.
    for (const Kept &kept : kept_) {
        const std::int64_t deadline =
            kept.warned ? kept.departureMs : kept.departureMs - kWarningMs;
        if (!next || deadline < *next) next = deadline;
    }
    return next;
}

std::optional<DateTime> DepartureReminders::NextDeadline() const {
    const std::optional<std::int64_t> next = NextDeadlineMs();
    if (!next) return std::nullopt;
    return FromTimeLineMilliseconds(*next);
}

std::optional<std::int64_t> DepartureReminders::MillisecondsUntilNext(DateTime now) const {
    const std::optional<std::int64_t> nowMs = TimeLineMilliseconds(now);
    if (!nowMs) return std::nullopt;
    return MillisecondsUntilNext(Instant{*nowMs});
}

std::optional<std::int64_t> DepartureReminders::MillisecondsUntilNext(Instant now) const {
    const std::optional<std::int64_t> next = NextDeadlineMs();
    if (!next) return std::nullopt;
    // Zero or less means that Due would give a notice at this moment.
    return *next - now.ms;
}

bool DepartureReminders::Remove(std::uint64_t id) {
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [id](const Kept &kept) { return kept.reminder.id == id; });
    if (it == kept_.end()) return false;
    kept_.erase(it);
    return true;
}

void DepartureReminders::Remove(const std::vector<std::uint64_t> &ids) {
    if (ids.empty()) return;
    // Sorted once so that each kept entry needs only a binary search; the ids may come in any
    // order, and unknown ones do no harm. Erasing leaves the rest in their order.
    std::vector<std::uint64_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(kept_, [&](const Kept &kept) {
        return std::binary_search(sorted.begin(), sorted.end(), kept.reminder.id);
    });
}

void DepartureReminders::Clear() {
    kept_.clear();
}

std::vector<Reminder> DepartureReminders::Pending() const {
    std::vector<Reminder> pending;
    pending.reserve(kept_.size());
    for (const Kept &kept : kept_) pending.push_back(kept.reminder);
    return pending;
}

std::string ReminderText(const ReminderNotice &notice, const LocaleSettings &locale) {
    const char *what = notice.moment == ReminderMoment::OneMinuteBefore ? "Abmarsch in 1 Minute"
                                                                        : "Jetzt abmarschieren";
    const Reminder &reminder = notice.reminder;
    return std::string(what) + "\nStart: " + reminder.start + ", Ziel: " + reminder.target +
           "\nAbmarsch: " + DateTimeText(reminder.departure, locale);
}

std::string ReminderLabel(const Reminder &reminder, DateTime now, const LocaleSettings &locale) {
    const DateAndTime departure = DateAndTimeTexts(reminder.departure, locale);
    std::string label =
        departure.time + " Abmarsch " + reminder.start + " \u2192 " + reminder.target;
    // Compares the dates as shown, not the time between: at 23:50 a departure at 00:10 already
    // gets its date.
    if (departure.date != DateAndTimeTexts(now, locale).date) label = departure.date + " " + label;
    return label;
}

}  // namespace qor
