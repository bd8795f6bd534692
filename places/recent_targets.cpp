/*
 * Works out how the recent list would change without changing it, and splits a target at its first
 * colon in two ways that differ only when more colons follow.
 */
#include "places/recent_targets.h"

#include <cstddef>

namespace qor {

TargetRecording PlanTargetRecording(const EntryList &targets, std::string_view target) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // A repeated target keeps its old position; it does not move to the newest end.
        if (targets[i] == target) return {};
    }
    // One entry only, even when an edited file listed more than ten.
    return {targets.size() >= kRecentTargetLimit ? 1U : 0U, true};
}

std::pair<std::string, std::string> SplitTarget(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos) return {std::string(target), std::string()};
    std::string y;
    // "a:b:c" gives y "bc" here, but "b" in SplitTargetAtStartup.
    for (char c : target.substr(colon + 1)) {
        if (c != ':') y += c;
    }
    return {std::string(target.substr(0, colon)), std::move(y)};
}

std::pair<std::string, std::string> SplitTargetAtStartup(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos) return {std::string(target), std::string()};
    const std::string_view rest = target.substr(colon + 1);
    // Without a second colon, find gives npos and substr takes all of rest.
    return {std::string(target.substr(0, colon)), std::string(rest.substr(0, rest.find(':')))};
}

}  // namespace qor
