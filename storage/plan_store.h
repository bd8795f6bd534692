#pragma once
// The attack plan in the life of one window: qor-plan.ini beside qor.ini,
// read at the start and written at the close through the same safe save as
// qor.ini (atomic replace, the write in place with its journal, other
// writers' versions kept, the messages in German). The sections and keys of
// the file that are not the plan's are written back as they were read.
//
// A file whose text does not read as a plan is said at the start and kept as
// it is: the plan starts empty, and nothing is written unless the user makes
// a plan; then the file is first kept under a new name, which a notice names.

#include <optional>
#include <string>
#include <vector>

#include "calc/plan.h"
#include "calc/plan_file.h"
#include "storage/file_session.h"

namespace qor {

// What the messages call the file's content.
inline constexpr ContentWords kPlanWords{"der Plan", "er", false};

struct OpenedPlan {
    std::vector<PlanMarch> marches;
    int spacing = 0;
    // The game clock of the section [Uhr]; none without one.
    std::optional<ClockSetting> clock;
    // The message to show: the file could not be read, or its text is no plan.
    std::string failure;
    // Notices to show once the window shows.
    std::vector<std::string> notices;
};

class PlanStore {
  public:
    explicit PlanStore(std::string path = kPlanFileName);

    // Reads the file; never raises. Called once, at the start.
    OpenedPlan Open();
    // Writes the plan; returns a notice to show, "" for none. Nothing is
    // written while the plan is what the start read (or empty, without a
    // file). A failure raises a Failure whose message says what became of
    // the plan and the file. Called once, at the end.
    std::string Save(const Plan &plan);
    // The game clock that Save keeps in [Uhr] from now on. Without a [Uhr]
    // read at the start, the clock as it is by default (no lead, the
    // system's zone) writes none, so that a file stays as it was.
    void SetClock(const ClockSetting &clock);

  private:
    std::string path_;
    FileSession session_;
    PlanFileContent read_;     // what the start read, the other sections too
    bool unreadable_ = false;  // the file's text is no plan
    std::optional<ClockSetting> clock_;
};

// The message at the start when the text of the file at path is no plan.
std::string UnreadablePlanMessage(const std::string &path, const std::string &cause);

}  // namespace qor
