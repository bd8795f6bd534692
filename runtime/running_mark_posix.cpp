// No installer looks for a running program here: the mark is nothing.

#include "runtime/running_mark.h"

namespace qor {

RunningMark::RunningMark() = default;

RunningMark::~RunningMark() = default;

}  // namespace qor
