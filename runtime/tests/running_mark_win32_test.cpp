// The mark that the program runs, as the installer looks for it: by the
// mutex's name, in the user's session, for as long as the mark lives.

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/running_mark.h"

namespace {

// Whether a mutex of the mark's name exists, as the installer asks.
bool MarkSeen() {
    HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, qor::kRunningMarkName);
    if (mutex == nullptr) return false;
    ::CloseHandle(mutex);
    return true;
}

TEST(RunningMark, IsSeenWhileItLives) {
    ASSERT_FALSE(MarkSeen());
    {
        const qor::RunningMark first;
        EXPECT_TRUE(MarkSeen());
        {
            const qor::RunningMark second;  // another window of the program
            EXPECT_TRUE(MarkSeen());
        }
        EXPECT_TRUE(MarkSeen()) << "the first window still runs";
    }
    EXPECT_FALSE(MarkSeen());
}

}  // namespace
