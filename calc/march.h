#pragma once
// One march calculation: the army pace, the route, the timing mode and the report.

#include <optional>
#include <string>
#include <string_view>

#include "calc/route.h"
#include "runtime/datetime.h"
#include "runtime/locale_settings.h"
#include "runtime/zone_rules.h"

namespace qor {

// The fields of the calculation page that the calculation reads, by their role.
enum class MarchField { StartX, StartY, TargetX, TargetY, Horses, Foot, Wheels };

// What the calculation reads from and writes to the calculation page.
class MarchPage {
  public:
    virtual ~MarchPage() = default;
    virtual std::string FieldText(MarchField field) const = 0;
    // Whether the check box of troop row 0..kTroopCount-1 (the troop table's order) is ticked.
    virtual bool TroopTicked(int row) const = 0;
    virtual void ClearReport() = 0;
    virtual void AppendReportLine(const std::string &line) = 0;
    // The result field of the timing group that is calculated; empty text empties it.
    virtual void ShowResult(const std::string &text) = 0;
    virtual void RecordTarget(const std::string &target) = 0;
    virtual void ShowNotice(const std::string &text) = 0;  // returns when closed
    virtual DateTime Now() = 0;                            // read afresh at each call
    // The zone the page's times are in: every time typed is read in it, and
    // every march lasts its real time in it. A zone without changes unless
    // the page names one.
    virtual const ZoneRules &Zone() const { return ZoneWithoutChanges(); }
    // Now as a point in time, read afresh: Now() in Zone() (by ResolveLocal)
    // unless the page knows the instant itself, as a clock in the hour that
    // comes twice must.
    virtual ZonedTime ZonedNow() { return ResolveLocal(Zone(), Now()); }
};

// The timing options of the two groups. The comment gives each mode's key, the
// name that tests and benchmark figures use for it.
enum class MarchMode {
    // "Ankunft - > Abmarsch": the departure for a wished arrival.
    ArriveAt,  // an_um: at a date and time
    ArriveIn,  // an_in: in a duration from now
    // "Abmarsch - > Ankunft": the arrival for a departure.
    DepartNow,  // ab_now: "jetzt"
    DepartAt,   // ab_um: at a date and time
    DepartIn,   // ab_in: in a duration from now
};

enum class MarchOutcome {
    Done,     // value moved by the travel time as the mode demands
    TooLate,  // the notice was shown; value is unchanged and must not be shown as a result
};

inline constexpr const char *kTooLate = "Die Truppen können nicht mehr rechtzeitig ankommen!";

// The departure for a wished arrival: the arrival (a local time of the zone,
// read by ResolveLocal) less the travel time on the absolute time line, when
// that lies strictly later in time than now; none when the army can no longer
// arrive in time.
std::optional<ZonedTime> DepartureFor(const ZoneRules &zone, DateTime arrival, DateTime travel,
                                      const ZonedTime &now);

// A travel time as the report writes it: days, hours, minutes and seconds
// joined by colons, without leading zeros ("0:2:39:5").
std::string TravelTimeText(const TravelTime &travel);

// Report lines 1 to 5, the value moved by the travel time and the target recorded.
// The travel time passes on the absolute time line of the page's zone: a
// march across the night the clocks change ends an hour earlier or later on
// the face of the clock than one that does not. A date-time value is read by
// ResolveLocal; the value given back is the local time the clock shows then.
MarchOutcome CalculateMarch(MarchPage &page, MarchMode mode, DateTime &value,
                            const LocaleSettings &locale);

// Reads the text of the option's input field as the mode takes it: the
// duration of ArriveIn by fixed places (ReadFixedPlaceDuration), the others as
// a date-time text (the delay of DepartIn too, as a time of day) in which a
// date without a year falls in currentYear. DepartNow has no input: 0.
DateTime ReadMarchInput(MarchMode mode, std::string_view text, const LocaleSettings &locale,
                        int currentYear);

// A departure the user is to be reminded of, with the start and the target as
// "x:y" of the fields' texts.
struct DepartureReminder {
    std::string start;
    std::string target;
    DateTime departure = 0;
    Instant departureAt;  // the departure's point in time
};

struct MarchTimes {
    MarchOutcome outcome = MarchOutcome::Done;
    DateTime departure = 0;  // when too late: what came in, shown nowhere
    DateTime arrival = 0;
    // Every departure given or worked out, except "jetzt" and one that is too
    // late. (A departure that has passed is left out by the reminders.)
    std::optional<DepartureReminder> reminder;
};

// A whole calculation of one timing option: CalculateMarch, then the result
// (the departure or the arrival) in the result field and the report's closing
// lines 6 to 8: the current time, the departure and the arrival. When the army
// can no longer arrive in time, the result field is emptied and the departure
// line left out. input is the option's date-time or duration (ReadMarchInput);
// it is not looked at for DepartNow. A failure stops the calculation where it
// occurs.
MarchTimes CalculateTimes(MarchPage &page, MarchMode mode, DateTime input,
                          const LocaleSettings &locale);

}  // namespace qor
