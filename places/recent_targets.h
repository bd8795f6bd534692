#pragma once
// Recent targets: "x:y" texts, oldest first, ten kept when recording.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "places/entry_list.h"

namespace qor {

inline constexpr std::size_t kRecentTargetLimit = 10;

// What recording a target changes: the oldest entries dropped at the front,
// then the target appended at the end. Nothing when it is listed already.
struct TargetRecording {
    std::size_t droppedAtFront = 0;
    bool appended = false;

    friend bool operator==(const TargetRecording &, const TargetRecording &) = default;
};

// What recording target would change in targets: nothing when an equal text is
// listed; else the oldest entry is dropped when ten or more are listed, and the
// target appended.
TargetRecording PlanTargetRecording(const EntryList &targets, std::string_view target);

// The chooser's split: x before the first colon, y everything after it without colons.
std::pair<std::string, std::string> SplitTarget(std::string_view target);

// The start-up split: y is the text between the first and a second colon.
std::pair<std::string, std::string> SplitTargetAtStartup(std::string_view target);

}  // namespace qor
