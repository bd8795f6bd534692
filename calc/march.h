#pragma once
// One march calculation: the army pace, the route, the timing mode and the report.

#include <string>
#include <string_view>

#include "runtime/datetime.h"
#include "runtime/locale_settings.h"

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
};

enum class MarchOutcome {
    Done,     // value moved by the travel time as the mode demands (or unknown key)
    TooLate,  // the notice was shown; value is unchanged and must not be shown as a result
};

inline constexpr const char *kTooLate = "Die Truppen können nicht mehr rechtzeitig ankommen!";

// Report lines 1 to 5, the value moved by the travel time and the target recorded.
// modeKey is one of "an_um", "an_in", "ab_now", "ab_um", "ab_in".
MarchOutcome CalculateMarch(MarchPage &page, std::string_view modeKey, DateTime &value,
                            const LocaleSettings &locale);

// The options of the group "Ankunft - > Abmarsch": the wished arrival "um" a
// date and time, or "in" a duration from now.
enum class ArrivalTiming { At, In };
// The options of the group "Abmarsch - > Ankunft": departure "jetzt", "um" a
// date and time, or "in" a duration from now.
enum class DepartureTiming { Now, At, In };

struct MarchTimes {
    MarchOutcome outcome = MarchOutcome::Done;
    DateTime departure = 0;  // when too late: what came in, shown nowhere
    DateTime arrival = 0;
};

// A whole calculation of one timing group: CalculateMarch, then the result
// (the departure or the arrival) in the result field and the report's closing
// lines 6 to 8: the current time, the departure and the arrival. When the army
// can no longer arrive in time, the result field is emptied and the departure
// line left out. input is the option's date-time or duration; it is not looked
// at for DepartureTiming::Now. A failure stops the calculation where it occurs.
MarchTimes CalculateDeparture(MarchPage &page, ArrivalTiming timing, DateTime input,
                              const LocaleSettings &locale);
MarchTimes CalculateArrival(MarchPage &page, DepartureTiming timing, DateTime input,
                            const LocaleSettings &locale);

}  // namespace qor
