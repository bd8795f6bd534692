#include "places/recent_targets.h"

#include <algorithm>

namespace qor {

bool RecordTarget(std::vector<std::string> &targets, const std::string &target) {
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) return false;
    if (targets.size() >= kRecentTargetLimit) targets.erase(targets.begin());
    targets.push_back(target);
    return true;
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
