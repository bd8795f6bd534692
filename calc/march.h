#pragma once
// One march calculation: the army pace, the route, the timing mode and the report.

#include <string>
#include <string_view>

#include "runtime/datetime.h"
#include "runtime/locale_settings.h"

namespace qor {

// What the calculation reads from and writes to the calculation page.
class MarchPage {
  public:
    virtual ~MarchPage() = default;
    // Text of an edit field by object name: "Edit1".."Edit4", "Edit5", "Edit12", "Edit13".
    virtual std::string FieldText(std::string_view name) const = 0;
    // Whether the check box of troop row 0..14 is ticked.
    virtual bool TroopTicked(int row) const = 0;
    virtual void ClearReport() = 0;
    virtual void AppendReportLine(const std::string &line) = 0;
    virtual void RecordTarget(const std::string &target) = 0;
    virtual void ShowNotice(const std::string &text) = 0;  // returns when closed
    virtual DateTime Now() = 0;                            // read afresh at each call
};

enum class MarchOutcome {
    Done,     // value moved by the travel time as the mode demands (or unknown key)
    TooLate,  // the notice was shown; value is unchanged and must not be shown as a result
};

inline constexpr const char *kTooLate = "Die Truppen können nicht mehr rechtzeitig ankommen!";

// modeKey is one of "an_um", "an_in", "ab_now", "ab_um", "ab_in".
MarchOutcome CalculateMarch(MarchPage &page, std::string_view modeKey, DateTime &value,
                            const LocaleSettings &locale);

}  // namespace qor
