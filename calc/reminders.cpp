#include "calc/reminders.h"

#include <algorithm>
#include <utility>

namespace qor {
namespace {

// The second a departure is shown with: date-time texts cut the milliseconds.
std::int64_t ShownSecond(std::int64_t ms) {
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

bool DepartureReminders::Add(std::string start, std::string target, DateTime departure,
                             DateTime now) {
    const std::optional<std::int64_t> departureOnTimeLine = TimeLineMilliseconds(departure);
    const std::optional<std::int64_t> nowOnTimeLine = TimeLineMilliseconds(now);
    if (!departureOnTimeLine || !nowOnTimeLine) return false;
    return Add(std::move(start), std::move(target), departure, Instant{*departureOnTimeLine},
               Instant{*nowOnTimeLine});
}

bool DepartureReminders::Add(std::string start, std::string target, DateTime departure,
                             Instant departureAt, Instant now) {
    const std::int64_t departureMs = departureAt.ms;
    const std::int64_t nowMs = now.ms;
    if (departureMs <= nowMs) return false;
    const auto same = [&](const Kept &kept) {
        return kept.reminder.start == start && kept.reminder.target == target &&
               ShownSecond(kept.departureMs) == ShownSecond(departureMs);
    };
    if (std::any_of(kept_.begin(), kept_.end(), same)) return false;

    const auto after =
        std::upper_bound(kept_.begin(), kept_.end(), departureMs,
                         [](std::int64_t ms, const Kept &kept) { return ms < kept.departureMs; });
    kept_.insert(after, Kept{Reminder{nextId_++, std::move(start), std::move(target), departure},
                             departureMs, nowMs >= departureMs - kWarningMs});
    return true;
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
        if (nowMs >= it->departureMs) {
            notices.push_back({ReminderMoment::Departure, std::move(it->reminder)});
            it = kept_.erase(it);
            continue;
        }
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
    return *next - now.ms;
}

bool DepartureReminders::Remove(std::uint64_t id) {
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [id](const Kept &kept) { return kept.reminder.id == id; });
    if (it == kept_.end()) return false;
    kept_.erase(it);
    return true;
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
    if (departure.date != DateAndTimeTexts(now, locale).date) label = departure.date + " " + label;
    return label;
}

}  // namespace qor
