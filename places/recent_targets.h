#pragma once
// Recent targets: "x:y" texts, oldest first, ten kept when recording.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

inline constexpr std::size_t kRecentTargetLimit = 10;

// Appends target unless an equal text is listed; drops the oldest entry first
// when ten or more are listed. Returns whether the list changed.
bool RecordTarget(std::vector<std::string> &targets, const std::string &target);

// The chooser's split: x before the first colon, y everything after it without colons.
std::pair<std::string, std::string> SplitTarget(std::string_view target);

// The start-up split: y is the text between the first and a second colon.
std::pair<std::string, std::string> SplitTargetAtStartup(std::string_view target);

}  // namespace qor
