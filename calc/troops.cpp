#include "calc/troops.h"

#include "runtime/failure.h"

namespace qor {

const std::array<TroopKind, kTroopCount> kTroopTable = {{
    {9, UpgradeClass::Foot},        // Pikeniere
    {11.25, UpgradeClass::Foot},    // Schildträger
    {9, UpgradeClass::Foot},        // Schwertkämpfer
    {11.25, UpgradeClass::Foot},    // Berserker
    {4.5, UpgradeClass::Horses},    // Kundschafter
    {4.5, UpgradeClass::Horses},    // Packesel
    {5.25, UpgradeClass::Horses},   // berittene Kämpfer
    {6, UpgradeClass::Horses},      // Ritter
    {7.5, UpgradeClass::Horses},    // Schwere Kavallerie
    {18, UpgradeClass::Wheels},     // Tribok
    {18.75, UpgradeClass::Wheels},  // Belagerungsturm
    {5.25, UpgradeClass::Wheels},   // Transportschiff
    {22.5, UpgradeClass::Foot},     // Siedlungstruppe
    {22.5, UpgradeClass::None},     // Missionar
    {4.5, UpgradeClass::Foot},      // Heerführer
}};

const std::array<const char *, kTroopCount> kTroopNames = {
    "Pikeniere",       "Schildträger",      "Schwertkämpfer",  "Berserker",          "Kundschafter",
    "Packesel",        "berittene Kämpfer", "Ritter",          "Schwere Kavallerie", "Tribok",
    "Belagerungsturm", "Transportschiff",   "Siedlungstruppe", "Missionar",          "Heerführer",
};

namespace {

std::int32_t LevelOf(UpgradeClass upgrade, const UpgradeLevels &levels) {
    switch (upgrade) {
        case UpgradeClass::Foot:
            return levels.foot;
        case UpgradeClass::Horses:
            return levels.horses;
        case UpgradeClass::Wheels:
            return levels.wheels;
        case UpgradeClass::None:
            break;
    }
    return 0;
}

}  // namespace

double ReducedPace(const TroopKind &kind, const UpgradeLevels &levels) {
    const std::int32_t level = LevelOf(kind.upgrade, levels);
    if (level == 0) return kind.basePace;

    // Each level step adds 5 % of the base speed: the pace is b / (1 + L/20),
    // evaluated as 1 / (1 / ((100 / 5L) * b) + 1 / b) with every intermediate
    // in extended precision; double intermediates give different last bits
    // (Pikeniere at foot level 13 would come out one unit too large).
    const long double base = kind.basePace;
    const long double inverseBase = 1.0L / base;
    const long double steps = static_cast<long double>(std::int64_t{5} * level);
    const long double levelPace = (100.0L / steps) * base;
    const long double denominator = 1.0L / levelPace + inverseBase;
    // Only level -20 cancels the two terms to exactly zero (100 / -100 is
    // exactly -1). The division below then fails as checked arithmetic does.
    if (denominator == 0.0L) throw Failure(kDivisionByZero);
    return static_cast<double>(1.0L / denominator);
}

double ArmyPace(const TickedTroops &ticked, const UpgradeLevels &levels) {
    // The slowest ticked kind sets the pace. Levels below -20 make a kind's pace
    // negative, and that negative pace is the army's when no other kind is
    // slower, so the running maximum starts at the first ticked kind, not at 0.
    double pace = 0;
    bool any = false;
    for (int row = 0; row < kTroopCount; ++row) {
        if (!ticked[row]) continue;
        const double reduced = ReducedPace(kTroopTable[row], levels);
        if (!any || reduced > pace) pace = reduced;
        any = true;
    }
    return pace;
}

int SlowestTroop(const TickedTroops &ticked, const UpgradeLevels &levels) {
    int slowest = -1;
    double pace = 0;
    for (int row = 0; row < kTroopCount; ++row) {
        if (!ticked[row]) continue;
        const double reduced = ReducedPace(kTroopTable[row], levels);
        if (slowest < 0 || reduced > pace) {
            slowest = row;
            pace = reduced;
        }
    }
    return slowest;
}

}  // namespace qor
