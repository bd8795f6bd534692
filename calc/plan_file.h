#pragma once
// The attack plan's file "qor-plan.ini", UTF-8, lines ending in CR LF:
//
//   [Plan]
//   Abstand=2
//   Marsch1=530|377|14|2026-12-15 20:00:00|512:388:Nordburg:3:0:1
//
// "Abstand" is the spacing of arrivals in whole seconds; each "Marsch<n>" is
// one march in the plan's order: the target's x and y, the troop's row in the
// troop table (0 to 14), the wished arrival (year-month-day, then the time,
// with ".mmm" milliseconds when there are any) and the start castle's entry,
// which takes the rest of the line. The section [Uhr] keeps the game clock
// of this game world (its lead and zone, see ReadClockSetting). Other
// sections, keys and lines are not
// the plan's: they are kept as they are and written back, so that what a
// later version adds is not lost.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/plan.h"
#include "runtime/game_clock.h"

namespace qor {

inline constexpr const char *kPlanFileName = "qor-plan.ini";

struct PlanFileContent {
    std::vector<PlanMarch> marches;
    int spacing = 0;
    // Lines before the first section.
    std::vector<std::string> preamble;
    // The lines of the section [Plan] that are not the plan's, in order.
    std::vector<std::string> otherPlanLines;
    // Every other section, its header line first, in order.
    std::vector<std::string> otherSections;
    // The game clock of the section [Uhr] (its name in any case); none
    // without one.
    std::optional<ClockSetting> clock;

    friend bool operator==(const PlanFileContent &, const PlanFileContent &) = default;
};

// Reads the file's bytes (a UTF-8 byte order mark and LF or CR LF line ends
// are taken). Fails with a German message that names the line and what is
// wrong with it: text that is not UTF-8, a spacing or march that does not
// read, a lead of the clock that does not read (as ReadClockSetting says).
PlanFileContent ParsePlanFile(std::string_view bytes);

// The file's bytes: the preamble, the section [Plan] with the spacing, the
// marches and its other lines, then the other sections, then the clock's
// section [Uhr] (ClockSettingText) when there is a clock.
std::string FormatPlanFile(const PlanFileContent &content);

// The wished arrival as the file writes it, "2026-12-15 20:00:00", and back;
// ReadPlanArrival fails with a German message for any other form.
std::string PlanArrivalText(DateTime arrival);
DateTime ReadPlanArrival(std::string_view text);

}  // namespace qor
