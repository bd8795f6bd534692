#pragma once
// The fifteen troop kinds, their base pace and the upgrade level that speeds them.

#include <array>
#include <cstdint>

namespace qor {

enum class UpgradeClass { Foot, Horses, Wheels, None };

struct UpgradeLevels {
    std::int32_t horses = 0;
    std::int32_t foot = 0;
    std::int32_t wheels = 0;
};

// A row of the troop table; the rows are in the order of the window's check boxes.
struct TroopKind {
    double basePace;  // minutes per field at level 0
    UpgradeClass upgrade;
};

inline constexpr int kTroopCount = 15;
extern const std::array<TroopKind, kTroopCount> kTroopTable;

// The kinds' names as the captions of the window's check boxes begin, in the
// table's order ("Pikeniere", ..., "Heerführer").
extern const std::array<const char *, kTroopCount> kTroopNames;

using TickedTroops = std::array<bool, kTroopCount>;

// Minutes per field of one kind under the given levels. Fails with
// "Gleitkommadivision durch Null" at level -20 of its class.
double ReducedPace(const TroopKind &kind, const UpgradeLevels &levels);

// Minutes per field of the slowest ticked kind; 0 when none is ticked.
double ArmyPace(const TickedTroops &ticked, const UpgradeLevels &levels);

// The row of the slowest ticked kind (the first of equal ones), -1 when none
// is ticked. Fails as ReducedPace does.
int SlowestTroop(const TickedTroops &ticked, const UpgradeLevels &levels);

}  // namespace qor
