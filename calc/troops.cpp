#include "calc/troops.h"

#include "runtime/failure.h"

namespace qor {

const std::array<TroopKind, kTroopCount> kTroopTable = {{
    {"CheckBox1", "Pikeniere (9min/Feld - upgrade)", 9, UpgradeClass::Foot},
    {"CheckBox2", "Schildträger (11,25min/Feld - upgrade)", 11.25, UpgradeClass::Foot},
    {"CheckBox3", "Schwertkämpfer (9min/Feld - upgrade)", 9, UpgradeClass::Foot},
    {"CheckBox4", "Berserker (11,25min/Feld - upgrade)", 11.25, UpgradeClass::Foot},
    {"CheckBox5", "Kundschafter (4,5min/Feld - upgrade)", 4.5, UpgradeClass::Horses},
    {"CheckBox6", "Packesel (4,5min/Feld - upgrade)", 4.5, UpgradeClass::Horses},
    {"CheckBox7", "berittene Kämpfer (5,25min/Feld - upgrade)", 5.25, UpgradeClass::Horses},
    {"CheckBox8", "Ritter (6min/Feld - upgrade)", 6, UpgradeClass::Horses},
    {"CheckBox9", "Schwere Kavallerie (7,5min/Feld - upgrade)", 7.5, UpgradeClass::Horses},
    {"CheckBox10", "Tribok (18min/Feld - upgrade)", 18, UpgradeClass::Wheels},
    {"CheckBox11", "Belagerungsturm (18.75min/Feld - upgrade)", 18.75, UpgradeClass::Wheels},
    {"CheckBox12", "Transportschiff (5.25min/Feld - upgrade)", 5.25, UpgradeClass::Wheels},
    {"CheckBox13", "Siedlungstruppe (22.5min/Feld - upgrade)", 22.5, UpgradeClass::Foot},
    {"CheckBox14", "Missionar (22.5min/Feld - upgrade)", 22.5, UpgradeClass::None},
    {"CheckBox15", "Heerführer (4.5min/Feld - upgrade)", 4.5, UpgradeClass::Foot},
}};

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

}  // namespace qor
