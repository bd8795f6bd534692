#include "calc/march.h"

#include <cstdint>
#include <string>

#include "calc/route.h"
#include "calc/troops.h"
#include "runtime/number_text.h"

namespace qor {

namespace {

// Two coordinate texts as the report, the recent targets and the reminders show them.
std::string Coordinates(const std::string &x, const std::string &y) {
    return x + ":" + y;
}

struct March {
    MarchOutcome outcome = MarchOutcome::Done;
    std::string start;  // "x:y" of the fields' texts
    std::string target;
};

March Run(MarchPage &page, MarchMode mode, DateTime &value, const LocaleSettings &locale) {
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

    March march;
    march.start = Coordinates(startXText, startYText);
    march.target = Coordinates(targetXText, targetYText);
    page.AppendReportLine("Startkoordinaten: " + march.start);
    page.AppendReportLine("Zielkoordinaten: " + march.target);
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
    const auto tooLate = [&] {
        page.ShowNotice(kTooLate);
        march.outcome = MarchOutcome::TooLate;
    };
    switch (mode) {
        case MarchMode::ArriveAt: {
            const std::optional<DateTime> departure = DepartureFor(value, travel, page.Now());
            if (departure) {
                value = *departure;
            } else {
                tooLate();
            }
            break;
        }
        case MarchMode::ArriveIn:
            if (value - travel > 0) {
                const DateTime now = page.Now();
                value = SubtractDuration(AddDuration(now, value), travel);
            } else {
                tooLate();
            }
            break;
        case MarchMode::DepartNow:
            value = AddDuration(page.Now(), travel);
            break;
        case MarchMode::DepartAt:
            value = AddDuration(value, travel);
            break;
        case MarchMode::DepartIn: {
            const DateTime now = page.Now();
            value = AddDuration(AddDuration(now, value), travel);
            break;
        }
    }

    page.AppendReportLine("Benötigte Zeit für den Weg: " + TravelTimeText(travelTime));

    page.RecordTarget(march.target);
    return march;
}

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

std::optional<DateTime> DepartureFor(DateTime arrival, DateTime travel, DateTime now) {
    const DateTime departure = SubtractDuration(arrival, travel);
    if (!IsLater(departure, now)) return std::nullopt;
    return departure;
}

std::string TravelTimeText(const TravelTime &travel) {
    return WholeNumberText(travel.days) + ":" + WholeNumberText(travel.hours) + ":" +
           WholeNumberText(travel.minutes) + ":" + WholeNumberText(travel.seconds);
}

MarchOutcome CalculateMarch(MarchPage &page, MarchMode mode, DateTime &value,
                            const LocaleSettings &locale) {
    return Run(page, mode, value, locale).outcome;
}

DateTime ReadMarchInput(MarchMode mode, std::string_view text, const LocaleSettings &locale,
                        int currentYear) {
    switch (mode) {
        case MarchMode::ArriveIn:
            return ReadFixedPlaceDuration(text);
        case MarchMode::DepartNow:
            return 0;
        case MarchMode::ArriveAt:
        case MarchMode::DepartAt:
        case MarchMode::DepartIn:
            break;
    }
    return ReadDateTime(text, locale, currentYear);
}

MarchTimes CalculateTimes(MarchPage &page, MarchMode mode, DateTime input,
                          const LocaleSettings &locale) {
    MarchTimes times;
    DateTime value = input;
    // The end of the march that the option gives, read before the calculation.
    switch (mode) {
        case MarchMode::ArriveAt:
            times.arrival = input;
            break;
        case MarchMode::ArriveIn:
            times.arrival = AddDuration(page.Now(), input);
            break;
        case MarchMode::DepartNow:
            times.departure = page.Now();
            value = times.departure;
            break;
        case MarchMode::DepartAt:
            times.departure = input;
            break;
        case MarchMode::DepartIn:
            times.departure = AddDuration(page.Now(), input);
            break;
    }
    const March march = Run(page, mode, value, locale);
    times.outcome = march.outcome;
    const bool arrivalGiven = mode == MarchMode::ArriveAt || mode == MarchMode::ArriveIn;
    (arrivalGiven ? times.departure : times.arrival) = value;
    CloseReport(page, times, value, locale);
    if (mode != MarchMode::DepartNow && times.outcome == MarchOutcome::Done) {
        times.reminder = DepartureReminder{march.start, march.target, times.departure};
    }
    return times;
}

}  // namespace qor
