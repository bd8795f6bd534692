#include "storage/in_place_write.h"

#include <gtest/gtest.h>

#include <string>

// What a write in place cut short can leave: the recovery at the start puts
// the old content back only over such a file, never over a later save.

namespace qor {
namespace {

TEST(LooksCutBetween, OnlyMixesOfTheOldAndTheNewContent) {
    const std::string old = std::string(600, 'o') + std::string(600, 'p');  // three pieces
    const std::string next = std::string(2000, 'n');                        // four pieces
    const std::string shorter = std::string(700, 'n');
    const std::string s = std::string(kSectorSize, 'n');  // one piece of the new content
    const struct {
        const char *what;
        std::string now;
        std::string old;
        std::string next;
        bool cut;
    } cases[] = {
        {"the new content begun over the old", s + old.substr(kSectorSize), old, next, true},
        {"pieces in any order", old.substr(0, kSectorSize) + s + old.substr(2 * kSectorSize), old,
         next, true},
        {"the new content written, not yet cut to its length", shorter + old.substr(700), old,
         shorter, true},
        {"the new content past the old end", next.substr(0, 3 * kSectorSize), old, next, true},
        {"zeros past the old end, not yet written", old + std::string(100, '\0'), old, next, true},
        {"the old content cut short", old.substr(0, 300), old, next, true},
        {"nothing there yet", "", old, next, true},
        {"a later save", old.substr(0, 1000) + "x" + old.substr(1001), old, next, false},
        {"a later save of other length", "[Burgen]\r\n", old, next, false},
        {"longer than both", next + "n", old, next, false},
        {"zeros inside the old content", std::string(kSectorSize, '\0') + old.substr(kSectorSize),
         old, next, false},
        {"a piece of the new content not whole", old.substr(0, kSectorSize) + s.substr(0, 200), old,
         next, false},
        {"one piece half old, half new",
         old.substr(0, 100) + next.substr(100, kSectorSize - 100) + old.substr(kSectorSize), old,
         next, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LooksCutBetween(c.now, c.old, c.next.size(), SectorHashes(c.next)), c.cut)
            << c.what;
    }
}

}  // namespace
}  // namespace qor
