/*
 * Keeps a list of marches against targets and works out from it when each must depart. Plan holds
 * only what was entered: the castle's entry as text, target, troop and wished arrival. WorkOutPlan
 * reads those entries afresh and returns rows sorted by departure, each pointing back into the
 * plan by its index. The reminders, cell texts and exports take rows and plan together, so the
 * rows must be worked out anew once marches are added, removed or moved. A march that cannot be
 * calculated stays in the table as a row with a fault text instead of stopping the others.
 */
#include "calc/plan.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "calc/march.h"
#include "calc/troops.h"
#include "places/castle_entry.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"

namespace qor {

namespace {

// What a castle entry gives a march, read as a single calculation reads the
// start castle's fields: the levels first, then the coordinates.
struct Start {
    std::string name;
    // Upgrade levels of this castle, which ArmyPace needs besides the troop.
    UpgradeLevels levels;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A Failure from reading a number is left to the caller: Fill lists the entry, Add passes the
// failure on and WorkOutPlan makes it the row's fault. The order of the reads decides which bad
// field is reported first.
Start ReadStart(std::string_view entry) {
    const CastleFields fields = SplitCastleEntry(entry);
    Start start;
    start.name = fields.name;
    start.levels.horses = ReadWholeNumber(fields.horses);
    start.levels.foot = ReadWholeNumber(fields.foot);
    start.levels.wheels = ReadWholeNumber(fields.wheels);
    start.x = ReadWholeNumber(fields.x);
    start.y = ReadWholeNumber(fields.y);
    return start;
}

// Marches with the same target form one sequence, within which MoveLater and MoveEarlier change
// places.
bool SameTarget(const PlanMarch &a, const PlanMarch &b) {
    return a.targetX == b.targetX && a.targetY == b.targetY;
}

// Accepts 0 to kTroopCount - 1 and hands the number back, so that the check can stand inside an
// assignment or an index.
int CheckedTroop(int troop) {
    if (troop < 0 || troop >= kTroopCount) throw Failure("Unbekannte Truppe");
    return troop;
}

std::string Coordinates(std::int32_t x, std::int32_t y, std::string_view between) {
    return WholeNumberText(x) + std::string(between) + WholeNumberText(y);
}

// The forum form puts a bar between the numbers: 12 and 34 give [coord]12|34[/coord].
std::string Bb(std::int32_t x, std::int32_t y) {
    return "[coord]" + Coordinates(x, y, "|") + "[/coord]";
}

// The caller chooses how the coordinates are written, so the table and the BBCode share this. A
// castle without a name shows its coordinates alone, without brackets.
std::string CastleText(const PlannedMarch &march, const std::string &coordinates) {
    if (march.castleName.empty()) return coordinates;
    return march.castleName + " (" + coordinates + ")";
}

// The whole table, each cell through cell (row -1 is the header).
template <class Cell>
std::vector<std::array<std::string, kPlanColumnCount>> Table(const std::vector<PlannedMarch> &rows,
                                                             Cell cell) {
    std::vector<std::array<std::string, kPlanColumnCount>> table;
    table.reserve(rows.size() + 1);
    std::array<std::string, kPlanColumnCount> header;
    for (int column = 0; column < kPlanColumnCount; ++column) {
        // Columns are made from plain numbers, so the values of PlanColumn must run from 0 to
        // kPlanColumnCount - 1 without gaps. Titles do not pass through cell.
        header[column] = PlanColumnTitle(static_cast<PlanColumn>(column));
    }
    table.push_back(std::move(header));
    for (const PlannedMarch &march : rows) {
        std::array<std::string, kPlanColumnCount> line;
        for (int column = 0; column < kPlanColumnCount; ++column) {
            line[column] = cell(march, static_cast<PlanColumn>(column));
        }
        table.push_back(std::move(line));
    }
    return table;
}

}  // namespace

// A negative spacing becomes 0, which WorkOutPlan takes as no spacing at all.
void Plan::SetSpacing(int seconds) {
    spacing_ = std::max(seconds, 0);
}

// Replaces the marches to this target and leaves those to other targets alone. The new ones go to
// the end in the order of the castles. Entries that cannot be read are left out and returned, each
// with its reason.
std::vector<std::string> Plan::Fill(const EntryList &castles, std::int32_t targetX,
                                    std::int32_t targetY, int troop, DateTime arrival) {
    // Checked before anything is erased, so an unknown troop leaves the plan as it was.
    CheckedTroop(troop);
    std::erase_if(marches_, [&](const PlanMarch &march) {
        return march.targetX == targetX && march.targetY == targetY;
    });
    std::vector<std::string> left;
    marches_.reserve(marches_.size() + castles.size());
    for (std::size_t i = 0; i < castles.size(); ++i) {
        const std::string_view entry = castles[i];
        try {
            // Only tests that the entry can be read; the result is dropped, because the plan
            // stores the text and WorkOutPlan reads it again.
            ReadStart(entry);
        } catch (const Failure &failure) {
            left.push_back(std::string(entry) + ": " + failure.what());
            continue;
        }
        marches_.push_back({std::string(entry), targetX, targetY, troop, arrival});
    }
    return left;
}

// Both checks throw before the list is touched, so a refused march changes nothing. Unlike Fill,
// this keeps marches already there for the same target.
void Plan::Add(PlanMarch march) {
    CheckedTroop(march.troop);
    ReadStart(march.castle);
    marches_.push_back(std::move(march));
}

// An index past the end is ignored here, whereas SetTroop throws for it.
void Plan::Remove(std::size_t index) {
    if (index < marches_.size()) marches_.erase(marches_.begin() + static_cast<long>(index));
}

void Plan::SetTroop(std::size_t index, int troop) {
    marches_.at(index).troop = CheckedTroop(troop);
}

// Swaps the march with the next one to the same target and returns its new index, or none if it is
// already the last. With targets A, B, A, index 0 moves to 2 and B stays at 1. With a spacing set,
// this order decides who lands first.
std::optional<std::size_t> Plan::MoveLater(std::size_t index) {
    for (std::size_t next = index + 1; next < marches_.size(); ++next) {
        if (SameTarget(marches_[next], marches_.at(index))) {
            std::swap(marches_[index], marches_[next]);
            return next;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> Plan::MoveEarlier(std::size_t index) {
    const PlanMarch &march = marches_.at(index);
    // The test comes before the decrement, so the body sees index - 1 down to 0, and an index of 0
    // ends the loop at once despite the unsigned type.
    for (std::size_t before = index; before-- > 0;) {
        if (SameTarget(marches_[before], march)) {
            std::swap(marches_[index], marches_[before]);
            return before;
        }
    }
    return std::nullopt;
}

// Every troop is checked before the old list is given up, so a failure keeps the former plan.
// Castle entries are not read here; an unreadable one shows up as a fault in WorkOutPlan.
void Plan::Assign(std::vector<PlanMarch> marches, int spacing) {
    for (const PlanMarch &march : marches) CheckedTroop(march.troop);
    marches_ = std::move(marches);
    SetSpacing(spacing);
}

// Works in two steps: the rows are calculated in the plan's order, which the spacing needs, and
// only then sorted by departure. A Failure in one march is caught within its own turn.
std::vector<PlannedMarch> WorkOutPlan(const Plan &plan, const ZoneRules &zone) {
    const std::vector<PlanMarch> &marches = plan.Marches();
    std::vector<PlannedMarch> rows(marches.size());
    // The place of each march in its target's order, for the spacing.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> landed;
    // Indexed by the march's place in the plan, not by the row's position, so the comparison can
    // still look it up while the sort moves rows. Empty means that the march has a fault.
    std::vector<std::optional<std::int64_t>> departureMs(marches.size());
    for (std::size_t i = 0; i < marches.size(); ++i) {
        const PlanMarch &march = marches[i];
        PlannedMarch &row = rows[i];
        row.index = i;
        // Counted per target and before the calculation, so a march that then fails still uses up
        // its place and the later ones keep their arrival times. The first march gets 0.
        const std::int64_t place =
            plan.Spacing() > 0 ? landed[{march.targetX, march.targetY}]++ : 0;
        try {
            const Start start = ReadStart(march.castle);
            row.castleName = start.name;
            row.startX = start.x;
            row.startY = start.y;
            TickedTroops ticked{};
            // A planned march has a single troop, so the pace is that troop's alone.
            ticked[CheckedTroop(march.troop)] = true;
            const double pace = ArmyPace(ticked, start.levels);
            row.travel =
                TravelTimeOf(RouteDistance(start.x, start.y, march.targetX, march.targetY), pace);
            row.arrival = march.arrival;
            // The first march keeps the arrival exactly as entered, without a conversion to
            // milliseconds and back.
            if (place > 0) {
                const std::optional<std::int64_t> ms = TimeLineMilliseconds(march.arrival);
                if (!ms) throw Failure(kInvalidOperation);
                // Seconds become milliseconds: with a spacing of 5, the third march (place 2)
                // lands 10,000 ms after the wished arrival. The 64-bit place keeps the whole
                // product in 64 bits.
                row.arrival = FromTimeLineMilliseconds(*ms + place * plan.Spacing() * 1000);
            }
            const ZonedTime departure =
                SubtractRealDuration(zone, ResolveLocal(zone, row.arrival), row.travel.duration);
            const std::optional<Instant> departureAt = InstantOf(departure);
            // A departure must have both a point in time and a local time on the time line;
            // otherwise the row becomes a fault instead of carrying a time that cannot be used.
            if (!departureAt || !TimeLineMilliseconds(departure.local)) {
                throw Failure(kInvalidOperation);
            }
            row.departure = departure.local;
            row.departureOffsetSeconds = departure.offsetSeconds;
            row.departureAt = *departureAt;
            departureMs[i] = departureAt->ms;
        } catch (const Failure &failure) {
            // The failure may come after name, start or travel were filled in, so the row is
            // emptied. Its index is set again because it is the only link back to the plan.
            row = PlannedMarch{};
            row.index = i;
            row.fault = failure.what();
        }
    }
    // Earliest departure first and faulty rows at the end. Equal departures, and the faulty rows
    // among themselves, keep the plan's order because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [&](const PlannedMarch &a, const PlannedMarch &b) {
        const auto &ma = departureMs[a.index];
        const auto &mb = departureMs[b.index];
        // With two faulty rows this gives false both ways, so they count as equal, as the sort's
        // ordering requires.
        if (!ma || !mb) return ma.has_value() && !mb.has_value();
        return *ma < *mb;
    });
    return rows;
}

// Takes every row without a fault, in the order of the rows, and does not look at the clock. The
// coordinates are written from the numbers read, not from the entry's text.
std::vector<DepartureReminder> PlanReminders(const std::vector<PlannedMarch> &rows,
                                             const Plan &plan) {
    std::vector<DepartureReminder> reminders;
    reminders.reserve(rows.size());
    for (const PlannedMarch &row : rows) {
        if (!row.fault.empty()) continue;
        const PlanMarch &march = plan.Marches().at(row.index);
        reminders.push_back({Coordinates(row.startX, row.startY, ":"),
                             Coordinates(march.targetX, march.targetY, ":"), row.departure,
                             row.departureAt});
    }
    return reminders;
}

const char *PlanColumnTitle(PlanColumn column) {
    switch (column) {
        case PlanColumn::Castle:
            return "Burg";
        case PlanColumn::Target:
            return "Ziel";
        case PlanColumn::Troop:
            return "Truppe";
        case PlanColumn::Travel:
            return "Laufzeit";
        case PlanColumn::Departure:
            return "Abmarsch";
        case PlanColumn::Arrival:
            return "Ankunft";
        case PlanColumn::Left:
            return "Noch";
    }
    return "";
}

// Counts down in hours, minutes and seconds. A row with a fault, or a departure that is not
// strictly later than now, gives the too-late text.
std::string TimeLeftText(const PlannedMarch &march, const ZonedTime &now) {
    if (!march.fault.empty() ||
        !IsLaterInTime(ZonedTime{march.departure, march.departureOffsetSeconds}, now)) {
        return kPlanTooLate;
    }
    const std::optional<std::int64_t> departureMs = march.departureAt.ms;
    const std::optional<Instant> nowAt = InstantOf(now);
    if (!nowAt) return kPlanTooLate;
    const std::optional<std::int64_t> nowMs = nowAt->ms;
    // Whole seconds as the clock shows them: the departure's second less the
    // second now shows.
    const auto second = [](std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); };
    // Each time is rounded down to its second before subtracting, also below zero, where -1 ms
    // belongs to second -1. A departure at 10,000 ms seen at 8,999 ms leaves 10 - 8 = 2 seconds.
    // One later within the same second leaves 0.
    const std::int64_t left = std::max<std::int64_t>(second(*departureMs) - second(*nowMs), 0);
    const auto twoDigits = [](std::int64_t value) {
        return (value < 10 ? "0" : "") + WholeNumberText(value);
    };
    // Hours are not carried over into days: 216,000 seconds read 60:00:00.
    return WholeNumberText(left / 3600) + ":" + twoDigits(left / 60 % 60) + ":" +
           twoDigits(left % 60);
}

// The one source of cell texts for all exports. A faulty row still shows castle name, target and
// troop from the plan, leaves its times empty and gives the fault in the last column.
std::string PlanCellText(const Plan &plan, const PlannedMarch &march, PlanColumn column,
                         const ZonedTime &now, const LocaleSettings &locale) {
    const PlanMarch &made = plan.Marches().at(march.index);
    try {
        switch (column) {
            case PlanColumn::Castle:
                // The start of a faulty row was reset to 0:0, so only the name is shown, taken
                // from the entry itself.
                if (!march.fault.empty()) return SplitCastleEntry(made.castle).name;
                return CastleText(march, Coordinates(march.startX, march.startY, ":"));
            case PlanColumn::Target:
                return Coordinates(made.targetX, made.targetY, ":");
            case PlanColumn::Troop:
                return kTroopNames.at(static_cast<std::size_t>(made.troop));
            case PlanColumn::Travel:
                return march.fault.empty() ? TravelTimeText(march.travel) : "";
            case PlanColumn::Departure:
                return march.fault.empty() ? DateTimeText(march.departure, locale) : "";
            case PlanColumn::Arrival:
                return march.fault.empty() ? DateTimeText(march.arrival, locale) : "";
            case PlanColumn::Left:
                return march.fault.empty() ? TimeLeftText(march, now) : march.fault;
        }
    } catch (const Failure &failure) {
        // A value that cannot be written puts its failure text into this one cell, and the rest of
        // the table is still made.
        return failure.what();
    }
    return "";
}

std::string PlanTabText(const Plan &plan, const std::vector<PlannedMarch> &rows,
                        const ZonedTime &now, const LocaleSettings &locale) {
    std::string text;
    for (const auto &line : Table(rows, [&](const PlannedMarch &march, PlanColumn column) {
             // Cleaned after the text is made, so fault texts are covered as well as castle names.
             std::string cell = PlanCellText(plan, march, column, now, locale);
             // A tab or line break in a castle's name would split the cell.
             std::replace_if(
                 cell.begin(), cell.end(),
                 [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
             return cell;
         })) {
        for (int column = 0; column < kPlanColumnCount; ++column) {
            if (column > 0) text += '\t';
            text += line[column];
        }
        text += '\n';
    }
    return text;
}

std::string PlanBbCode(const Plan &plan, const std::vector<PlannedMarch> &rows,
                       const ZonedTime &now, const LocaleSettings &locale) {
    const auto table = Table(rows, [&](const PlannedMarch &march, PlanColumn column) {
        const PlanMarch &made = plan.Marches().at(march.index);
        if (column == PlanColumn::Target) return Bb(made.targetX, made.targetY);
        // A faulty castle falls through to PlanCellText, as it has no coordinates to put into
        // tags.
        if (column == PlanColumn::Castle && march.fault.empty()) {
            return CastleText(march, Bb(march.startX, march.startY));
        }
        return PlanCellText(plan, march, column, now, locale);
    });
    std::string text = "[table]\n";
    for (std::size_t line = 0; line < table.size(); ++line) {
        const bool header = line == 0;
        // The first line of the table holds the titles and takes the doubled header tags, both
        // around the line and between its cells.
        text += header ? "[**]" : "[*]";
        for (int column = 0; column < kPlanColumnCount; ++column) {
            if (column > 0) text += header ? "[||]" : "[|]";
            text += table[line][column];
        }
        text += header ? "[/**]\n" : "[/*]\n";
    }
    text += "[/table]\n";
    return text;
}

std::string PlanCsv(const Plan &plan, const std::vector<PlannedMarch> &rows, const ZonedTime &now,
                    const LocaleSettings &locale) {
    // The separator follows the locale, and the same one decides below which cells need quotes.
    const std::string separator = ListSeparator(locale);
    // Quotes a cell only if it holds the separator, a quote or a line break, and doubles the
    // quotes inside: a"b becomes "a""b".
    const auto field = [&](const std::string &cell) {
        if (cell.find(separator) == std::string::npos &&
            cell.find_first_of("\"\r\n") == std::string::npos) {
            return cell;
        }
        std::string quoted = "\"";
        for (const char c : cell) {
            if (c == '"') quoted += '"';
            quoted += c;
        }
        return quoted + "\"";
    };
    std::string text;
    for (const auto &line : Table(rows, [&](const PlannedMarch &march, PlanColumn column) {
             return PlanCellText(plan, march, column, now, locale);
         })) {
        for (int column = 0; column < kPlanColumnCount; ++column) {
            if (column > 0) text += separator;
            text += field(line[column]);
        }
        text += "\r\n";
    }
    return text;
}

// Names only what is set, joined by a semicolon; with no lead and no zone the text is empty.
std::string ClockNoticeText(const ClockSetting &setting, const LocaleSettings &locale) {
    std::string text;
    if (setting.leadMs != 0) {
        // The sign is told by the words vor and nach, so the number is written without it. Exactly
        // 1000 ms takes the singular.
        const std::int64_t size = setting.leadMs < 0 ? -setting.leadMs : setting.leadMs;
        text = "Die Spieluhr geht " + ClockLeadText(size, locale) +
               (size == 1000 ? " Sekunde " : " Sekunden ") + (setting.leadMs > 0 ? "vor" : "nach");
    }
    if (!setting.zone.empty()) {
        if (!text.empty()) text += "; ";
        text += "Zeitzone des Spiels: " + setting.zone;
    }
    return text;
}

// Empty when the clock shows the arrival once. Otherwise the text explains which reading is used;
// for a skipped time it shows the result of ResolveLocal, which WorkOutPlan also uses.
std::string ArrivalReadingText(const ZoneRules &zone, DateTime arrival,
                               const LocaleSettings &locale) {
    switch (ShowingOf(zone, arrival)) {
        case LocalShowing::Once:
            return "";
        case LocalShowing::Skipped:
            return "Die Ankunft " + DateTimeText(arrival, locale) +
                   " fällt in die Stunde, die beim Vorstellen der Uhr ausfällt; genommen wird " +
                   DateTimeText(ResolveLocal(zone, arrival).local, locale) + ".";
        case LocalShowing::Twice:
            return "Die Ankunft " + DateTimeText(arrival, locale) +
                   " kommt zweimal vor, da die Uhr zurückgestellt wird; genommen wird die "
                   "erste, vor dem Zurückstellen.";
    }
    return "";
}

}  // namespace qor
