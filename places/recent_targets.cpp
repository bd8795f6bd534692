#include "places/recent_targets.h"

#include <algorithm>
#include <cstddef>

namespace qor {

TargetRecording PlanTargetRecording(const std::vector<std::string> &targets,
                                    std::string_view target) {
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) return {};
    // One entry only, even when an edited file listed more than ten.
    return {targets.size() >= kRecentTargetLimit ? 1U : 0U, true};
}

TargetRecording RecordTarget(std::vector<std::string> &targets, const std::string &target) {
    const TargetRecording change = PlanTargetRecording(targets, target);
    targets.erase(targets.begin(),
                  targets.begin() + static_cast<std::ptrdiff_t>(change.droppedAtFront));
    if (change.appended) targets.push_back(target);
    return change;
}

std::pair<std::string, std::string> SplitTarget(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos) return {std::string(target), std::string()};
    std::string y;
    for (char c : target.substr(colon + 1)) {
        if (c != ':') y += c;
    }
    return {std::string(target.substr(0, colon)), std::move(y)};
}

std::pair<std::string, std::string> SplitTargetAtStartup(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos) return {std::string(target), std::string()};
    const std::string_view rest = target.substr(colon + 1);
    return {std::string(target.substr(0, colon)), std::string(rest.substr(0, rest.find(':')))};
}

}  // namespace qor
