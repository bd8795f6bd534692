#include "calc/march.h"

#include <cstdint>
#include <string>

#include "calc/route.h"
#include "calc/troops.h"
#include "runtime/number_text.h"

namespace qor {

MarchOutcome CalculateMarch(MarchPage &page, std::string_view modeKey, DateTime &value,
                            const LocaleSettings &locale) {
    page.ClearReport();

    UpgradeLevels levels;
    levels.horses = ReadWholeNumber(page.FieldText("Edit5"));
    levels.foot = ReadWholeNumber(page.FieldText("Edit12"));
    levels.wheels = ReadWholeNumber(page.FieldText("Edit13"));

    TickedTroops ticked{};
    for (int row = 0; row < kTroopCount; ++row) ticked[row] = page.TroopTicked(row);
    const double pace = ArmyPace(ticked, levels);

    const std::string startXText = page.FieldText("Edit1");
    const std::string startYText = page.FieldText("Edit2");
    const std::string targetXText = page.FieldText("Edit3");
    const std::string targetYText = page.FieldText("Edit4");
    const std::int32_t startX = ReadWholeNumber(startXText);
    const std::int32_t targetX = ReadWholeNumber(targetXText);
    const std::int32_t startY = ReadWholeNumber(startYText);
    const std::int32_t targetY = ReadWholeNumber(targetYText);
    const double distance = RouteDistance(startX, startY, targetX, targetY);

    page.AppendReportLine("Startkoordinaten: " + startXText + ":" + startYText);
    page.AppendReportLine("Zielkoordinaten: " + targetXText + ":" + targetYText);
    page.AppendReportLine("Zurückzulegender Weg: " +
                          DecimalText(static_cast<long double>(ShownDistance(distance)), locale) +
                          " Felder");
    page.AppendReportLine("Langsamste Einheit benötigt: " + DecimalText(pace, locale) + "min/Feld");

    const TravelTime travelTime = TravelTimeOf(distance, pace);
    const DateTime travel = travelTime.duration;

    // Points in time move along the time line (AddDuration, SubtractDuration);
    // durations are plain numbers. Nothing overflows here: date-time texts stay
    // within the years 1 to 9999 and the longest route at the slowest pace is
    // about two billion days. A result beyond year 9999 is refused where it is
    // shown.
    MarchOutcome outcome = MarchOutcome::Done;
    const auto tooLate = [&] {
        page.ShowNotice(kTooLate);
        outcome = MarchOutcome::TooLate;
    };
    if (modeKey == "an_um") {
        const DateTime now = page.Now();
        const DateTime departure = SubtractDuration(value, travel);
        if (IsLater(departure, now)) {
            value = departure;
        } else {
            tooLate();
        }
    } else if (modeKey == "an_in") {
        if (value - travel > 0) {
            const DateTime now = page.Now();
            value = SubtractDuration(AddDuration(now, value), travel);
        } else {
            tooLate();
        }
    } else if (modeKey == "ab_now") {
        value = AddDuration(page.Now(), travel);
    } else if (modeKey == "ab_um") {
        value = AddDuration(value, travel);
    } else if (modeKey == "ab_in") {
        const DateTime now = page.Now();
        value = AddDuration(AddDuration(now, value), travel);
    }

    page.AppendReportLine("Benötigte Zeit für den Weg: " + WholeNumberText(travelTime.days) + ":" +
                          WholeNumberText(travelTime.hours) + ":" +
                          WholeNumberText(travelTime.minutes) + ":" +
                          WholeNumberText(travelTime.secs));

    page.RecordTarget(targetXText + ":" + targetYText);
    return outcome;
}

}  // namespace qor
