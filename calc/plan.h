#pragma once
// The attack plan: marches from the own castles onto targets, each to land at
// a wished arrival. Every departure is worked out by the rules of a single
// calculation (the army's pace under the castle's levels, the route, the
// travel time to the second, the too-late rule); the table's texts and the
// plan's copies for a spreadsheet and a forum are made here too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/march.h"
#include "calc/route.h"
#include "places/entry_list.h"
#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"
#include "runtime/zone_rules.h"

namespace qor {

// One march of the plan, as the user made it.
struct PlanMarch {
    std::string castle;  // the start castle's entry, "x:y:name:horses:foot:wheels"
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    int troop = 0;         // the army's slowest kind: a row of the troop table
    DateTime arrival = 0;  // the wished arrival

    friend bool operator==(const PlanMarch &, const PlanMarch &) = default;
};

// The marches in the order the user gave; on one target, that order is the
// order in which they land when arrivals are spaced.
class Plan {
  public:
    const std::vector<PlanMarch> &Marches() const { return marches_; }
    std::size_t size() const { return marches_.size(); }
    bool empty() const { return marches_.empty(); }

    // Whole seconds between the arrivals of successive marches onto one
    // target: the first in the order lands at its wished arrival, each next
    // one that many seconds after the one before. 0: all land together.
    int Spacing() const { return spacing_; }
    void SetSpacing(int seconds);  // below 0 counts as 0

    // One march from every castle onto the target, in the castles' order,
    // replacing the marches that went onto that target. A castle whose entry
    // does not read (a coordinate or level that is no whole number) is left
    // out; the result names each such castle with its fault, in German.
    std::vector<std::string> Fill(const EntryList &castles, std::int32_t targetX,
                                  std::int32_t targetY, int troop, DateTime arrival);
    // A march at the end of its target's order; fails with the German message
    // when the castle's entry does not read.
    void Add(PlanMarch march);
    void Remove(std::size_t index);
    void SetTroop(std::size_t index, int troop);
    // Moves the march one place later (or earlier) among the marches onto its
    // target, returning where it is now; none when it already lands last
    // (first).
    std::optional<std::size_t> MoveLater(std::size_t index);
    std::optional<std::size_t> MoveEarlier(std::size_t index);
    void Assign(std::vector<PlanMarch> marches, int spacing);
    void clear() { marches_.clear(); }

  private:
    std::vector<PlanMarch> marches_;
    int spacing_ = 0;
};

// A march worked out.
struct PlannedMarch {
    std::size_t index = 0;  // the march in the plan's order
    // Why the march cannot be worked out ("'x' ist kein gültiger
    // Integerwert", ...); the fields below are then unset.
    std::string fault;
    std::string castleName;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    TravelTime travel;
    DateTime departure = 0;          // as the clock shows it
    int departureOffsetSeconds = 0;  // the zone's offset then, naming its point in time
    Instant departureAt;             // the departure's point in time
    DateTime arrival = 0;            // the wished arrival, moved by the spacing
};

// Every march worked out, soonest departure first (equal ones in the plan's
// order), those that cannot be worked out last. As the calculation page
// does, a wished arrival is read in the zone (ResolveLocal) and the travel
// time passes on the absolute time line.
std::vector<PlannedMarch> WorkOutPlan(const Plan &plan, const ZoneRules &zone);

// A reminder for every march worked out: the start castle's and the
// target's coordinates ("x:y") and the departure. (Departures that have
// passed are left out by the reminders themselves.)
std::vector<DepartureReminder> PlanReminders(const std::vector<PlannedMarch> &rows,
                                             const Plan &plan);

// The table's columns, in this order.
enum class PlanColumn { Castle, Target, Troop, Travel, Departure, Arrival, Left };
inline constexpr int kPlanColumnCount = 7;
// "Burg", "Ziel", "Truppe", "Laufzeit", "Abmarsch", "Ankunft", "Noch".
const char *PlanColumnTitle(PlanColumn column);

inline constexpr const char *kPlanTooLate = "zu spät";

// The time left until the departure, h:mm:ss in whole seconds as the clock
// shows them; "zu spät" when the departure does not lie strictly after now.
std::string TimeLeftText(const PlannedMarch &march, const ZonedTime &now);

// The text of one cell: "Nordburg (512:388)", "530:377", the troop's name,
// the travel time as the report writes it ("0:2:39:5"), departure and arrival
// as the report writes dates, the time left. A march that cannot be worked
// out shows its fault in the last column. Never fails: a date that cannot be
// written shows the failure's message.
std::string PlanCellText(const Plan &plan, const PlannedMarch &march, PlanColumn column,
                         const ZonedTime &now, const LocaleSettings &locale);

// The table as text, a line per march under the header line:
// tab-separated for the clipboard (lines ending in "\n");
std::string PlanTabText(const Plan &plan, const std::vector<PlannedMarch> &rows,
                        const ZonedTime &now, const LocaleSettings &locale);
// a forum table: "[table]", a "[**]" header row, a "[*]" row per march,
// coordinates as "[coord]x|y[/coord]";
std::string PlanBbCode(const Plan &plan, const std::vector<PlannedMarch> &rows,
                       const ZonedTime &now, const LocaleSettings &locale);
// CSV for spreadsheets: fields separated by the locale's list separator,
// quoted where they hold it, a quote or a line break; lines ending in CR LF.
std::string PlanCsv(const Plan &plan, const std::vector<PlannedMarch> &rows, const ZonedTime &now,
                    const LocaleSettings &locale);

// What the plan window says beside the game clock while it is not the
// computer's: its lead ("Die Spieluhr geht 2 Sekunden vor", "… 1,5 Sekunden
// nach") and the game's zone ("Zeitzone des Spiels: Europe/Berlin"), joined
// by "; "; "" for no lead in the system's zone.
std::string ClockNoticeText(const ClockSetting &setting, const LocaleSettings &locale);

// What the plan window says of a wished arrival the zone's clock shows not
// once: one in the hour skipped when the clock is put forward is read as the
// later instant, which the clock shows an hour later (named); one in the hour
// that comes twice is read as its first time, before the clock is put back.
// "" for a time the clock shows once.
std::string ArrivalReadingText(const ZoneRules &zone, DateTime arrival,
                               const LocaleSettings &locale);

}  // namespace qor
