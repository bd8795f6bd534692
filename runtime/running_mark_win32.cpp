// The mark on Windows: a named mutex that lives as long as the program holds
// its handle (Windows closes it when the process ends in any way). A second
// window of the program opens the same mutex; the name stays until the last
// one ends. Without the mutex (no memory for it) the program runs all the
// same.

#include <windows.h>

#include "runtime/running_mark.h"

namespace qor {

RunningMark::RunningMark() : handle_(::CreateMutexW(nullptr, FALSE, kRunningMarkName)) {}

RunningMark::~RunningMark() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
}

}  // namespace qor
