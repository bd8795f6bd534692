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
    levels.horses = ReadWholeNumber(page.FieldText(MarchField::Horses));
    levels.foot = ReadWholeNumber(page.FieldText(MarchField::Foot));
    levels.wheels = ReadWholeNumber(page.FieldText(MarchField::Wheels));

    TickedTroops ticked{};
    for (int row = 0; row < kTroopCount; ++row) ticked[row] = page.TroopTicked(row);
    const double pace = ArmyPace(ticked, levels);

    const std::string startXText = page.FieldText(MarchField::StartX);
    const std::string startYText = page.FieldText(MarchField::StartY);
    const std::string targetXText = page.FieldText(MarchField::TargetX);
    const std::string targetYText = page.FieldText(MarchField::TargetY);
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
                          WholeNumberText(travelTime.seconds));

    page.RecordTarget(targetXText + ":" + targetYText);
    return outcome;
}

namespace {

// The result field, then report lines 6 to 8.
void CloseReport(MarchPage &page, const MarchTimes &times, DateTime result,
                 const LocaleSettings &locale) {
    const bool tooLate = times.outcome == MarchOutcome::TooLate;
    page.ShowResult(tooLate ? std::string() : DateTimeText(result, locale));
    page.AppendReportLine("Aktuelle Zeit: " + DateTimeText(page.Now(), locale));
    if (!tooLate) page.AppendReportLine("Abmarsch: " + DateTimeText(times.departure, locale));
    page.AppendReportLine("Ankunft: " + DateTimeText(times.arrival, locale));
}

}  // namespace

MarchTimes CalculateDeparture(MarchPage &page, ArrivalTiming timing, DateTime input,
                              const LocaleSettings &locale) {
    MarchTimes times;
    DateTime value = input;
    switch (timing) {
        case ArrivalTiming::At:
            times.arrival = input;
            times.outcome = CalculateMarch(page, "an_um", value, locale);
            break;
        case ArrivalTiming::In:
            times.arrival = AddDuration(page.Now(), input);
            times.outcome = CalculateMarch(page, "an_in", value, locale);
            break;
    }
    times.departure = value;
    CloseReport(page, times, value, locale);
    return times;
}

MarchTimes CalculateArrival(MarchPage &page, DepartureTiming timing, DateTime input,
                            const LocaleSettings &locale) {
    MarchTimes times;
    DateTime value = 0;
    switch (timing) {
        case DepartureTiming::Now:
            times.departure = page.Now();
            value = times.departure;
            times.outcome = CalculateMarch(page, "ab_now", value, locale);
            break;
        case DepartureTiming::At:
            times.departure = input;
            value = input;
            times.outcome = CalculateMarch(page, "ab_um", value, locale);
            break;
        case DepartureTiming::In:
            times.departure = AddDuration(page.Now(), input);
            value = input;
            times.outcome = CalculateMarch(page, "ab_in", value, locale);
            break;
    }
    times.arrival = value;
    CloseReport(page, times, value, locale);
    return times;
}

}  // namespace qor
