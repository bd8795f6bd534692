#include "calc/march.h"

#include <cstdint>
#include <optional>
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

// What Run returns beside the moved value, so that CalculateTimes can build the reminder without
// reading the fields again.
struct March {
    MarchOutcome outcome = MarchOutcome::Done;
    std::string start;  // "x:y" of the fields' texts
    std::string target;
};

// The result is also given as a zoned time, which names its point in time
// where the local time alone would not (in the hour that comes twice).
March Run(MarchPage &page, MarchMode mode, DateTime &value, const LocaleSettings &locale,
          ZonedTime &zonedResult) {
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

    // Points in time move along the absolute time line of the page's zone
    // (AddRealDuration, SubtractRealDuration); durations are plain numbers.
    // Nothing overflows here: date-time texts stay within the years 1 to 9999
    // and the longest route at the slowest pace is about two billion days. A
    // result beyond year 9999 is refused where it is shown.
    const ZoneRules &zone = page.Zone();
    const auto tooLate = [&] {
        page.ShowNotice(kTooLate);
        march.outcome = MarchOutcome::TooLate;
    };
    const auto result = [&](const ZonedTime &time) {
        zonedResult = time;
        value = time.local;
    };
    switch (mode) {
        case MarchMode::ArriveAt: {
            const std::optional<ZonedTime> departure =
                DepartureFor(zone, value, travel, page.ZonedNow());
            if (departure) {
                result(*departure);
            } else {
                tooLate();
            }
            break;
        }
        case MarchMode::ArriveIn:
            if (value - travel > 0) {
                const ZonedTime now = page.ZonedNow();
                result(SubtractRealDuration(zone, AddRealDuration(zone, now, value), travel));
            } else {
                tooLate();
            }
            break;
        case MarchMode::DepartNow:
            result(AddRealDuration(zone, page.ZonedNow(), travel));
            break;
        case MarchMode::DepartAt:
            result(AddRealDuration(zone, ResolveLocal(zone, value), travel));
            break;
        case MarchMode::DepartIn: {
            const ZonedTime now = page.ZonedNow();
            result(AddRealDuration(zone, AddRealDuration(zone, now, value), travel));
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
    page.AppendReportLine("Aktuelle Zeit: " + DateTimeText(page.ZonedNow().local, locale));
    if (!tooLate) page.AppendReportLine("Abmarsch: " + DateTimeText(times.departure, locale));
    page.AppendReportLine("Ankunft: " + DateTimeText(times.arrival, locale));
}

}  // namespace

std::optional<ZonedTime> DepartureFor(const ZoneRules &zone, DateTime arrival, DateTime travel,
                                      const ZonedTime &now) {
    const ZonedTime departure = SubtractRealDuration(zone, ResolveLocal(zone, arrival), travel);
    if (!IsLaterInTime(departure, now)) return std::nullopt;
    return departure;
}

std::string TravelTimeText(const TravelTime &travel) {
    return WholeNumberText(travel.days) + ":" + WholeNumberText(travel.hours) + ":" +
           WholeNumberText(travel.minutes) + ":" + WholeNumberText(travel.seconds);
}

MarchOutcome CalculateMarch(MarchPage &page, MarchMode mode, DateTime &value,
                            const LocaleSettings &locale) {
    ZonedTime zoned;
    return Run(page, mode, value, locale, zoned).outcome;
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
    const ZoneRules &zone = page.Zone();
    // The end of the march that the option gives, read before the calculation:
    // a time typed is read by ResolveLocal and shown as the clock shows it.
    ZonedTime departure;
    ZonedTime arrival;
    switch (mode) {
        case MarchMode::ArriveAt:
            arrival = ResolveLocal(zone, input);
            break;
        case MarchMode::ArriveIn:
            arrival = AddRealDuration(zone, page.ZonedNow(), input);
            break;
        case MarchMode::DepartNow:
            departure = page.ZonedNow();
            value = departure.local;
            break;
        case MarchMode::DepartAt:
            departure = ResolveLocal(zone, input);
            break;
        case MarchMode::DepartIn:
            departure = AddRealDuration(zone, page.ZonedNow(), input);
            break;
    }
    ZonedTime zonedValue;
    const March march = Run(page, mode, value, locale, zonedValue);
    times.outcome = march.outcome;
    const bool arrivalGiven = mode == MarchMode::ArriveAt || mode == MarchMode::ArriveIn;
    if (march.outcome == MarchOutcome::Done) (arrivalGiven ? departure : arrival) = zonedValue;
    times.departure = departure.local;
    times.arrival = arrival.local;
    // When too late, the departure is what came in, shown nowhere.
    if (march.outcome == MarchOutcome::TooLate && arrivalGiven) times.departure = value;
    CloseReport(page, times, value, locale);
    if (mode != MarchMode::DepartNow && times.outcome == MarchOutcome::Done) {
        if (const std::optional<Instant> at = InstantOf(departure)) {
            times.reminder = DepartureReminder{march.start, march.target, times.departure, *at};
        }
    }
    return times;
}

}  // namespace qor
