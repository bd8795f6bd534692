#include "runtime/save_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace qor {
namespace {

std::vector<int> ends;  // the arguments of the end calls, in order

void RecordEnd(int argument) {
    ends.push_back(argument);
}

// One test, because a request, once made, stays for the life of the process.
TEST(SaveGuard, AnEndWaitsForTheRunningSaveAndNoLonger) {
    EXPECT_FALSE(SaveRunning());
    {
        const SaveGuard outer;
        EXPECT_TRUE(SaveRunning());
        {
            const SaveGuard inner;  // a save inside another, such as the copy before it
            RequestEnd(RecordEnd, 15);
            EXPECT_TRUE(ends.empty()) << "a running save is never cut short";
        }
        EXPECT_TRUE(ends.empty()) << "the outer save still runs";
        EXPECT_TRUE(SaveRunning());
    }
    EXPECT_EQ(ends, std::vector<int>{15}) << "carried out when the last save ends";
    EXPECT_FALSE(SaveRunning());

    // No save running: at once, with the latest request.
    RequestEnd(RecordEnd, 1);
    EXPECT_EQ(ends, (std::vector<int>{15, 1}));
}

// Each guard counts as a save begun, also one inside another; the count stays.
TEST(SaveGuard, CountsTheSavesBegun) {
    const int before = SavesBegun();
    {
        const SaveGuard outer;
        EXPECT_EQ(SavesBegun(), before + 1);
        const SaveGuard inner;
        EXPECT_EQ(SavesBegun(), before + 2);
    }
    EXPECT_EQ(SavesBegun(), before + 2);
}

}  // namespace
}  // namespace qor
