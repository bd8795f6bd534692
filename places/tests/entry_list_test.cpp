/*
 * Holds EntryList against a plain vector of strings, which serves as the model of what it must
 * contain. A long run of random edits is applied to both and compared after each step. Two short
 * tests cover conversion from Windows-1252 and equality.
 */
#include "places/entry_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qor {
namespace {

using List = std::vector<std::string>;

// Random edits on a list and on a vector of strings: the two always agree.
TEST(EntryList, EditsMatchAVectorOfStrings) {
    // The fixed seed gives the same run of numbers each time, so a failing step can be met again.
    std::mt19937 random(42);
    EntryList list;
    List expected;
    const auto text = [&random] {
        const std::string samples[] = {"", "a", "12:34:Burg:1:2:3", "äöü€", std::string(300, 'x')};
        return samples[random() % 5] + std::to_string(random() % 100);
    };
    for (int step = 0; step < 3000; ++step) {
        const std::size_t size = expected.size();
        switch (random() % 6) {
            case 0:
            case 1: {
                const std::string entry = text();
                list.push_back(entry);
                expected.push_back(entry);
                break;
            }
            case 2:
                if (size > 0) {
                    // An entry of the list itself, appended again.
                    const std::size_t from = random() % size;
                    // push_back must cope with an argument that may lie in the storage it is about
                    // to grow.
                    list.push_back(list[from]);
                    expected.push_back(expected[from]);
                }
                break;
            case 3:
                if (size > 0) {
                    const std::size_t at = random() % size;
                    const std::string entry = text();
                    list.replace(at, entry);
                    expected[at] = entry;
                }
                break;
            case 4:
                if (size > 0) {
                    const std::size_t at = random() % size;
                    // Runs from 0 to all entries left: with size 5 and at 3 it is 0, 1 or 2, so
                    // empty ranges and ranges up to the end both occur.
                    const std::size_t count = random() % (size - at + 1);
                    list.erase(at, count);
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                                   expected.begin() + static_cast<std::ptrdiff_t>(at + count));
                }
                break;
            case 5:
                if (random() % 50 == 0) {
                    list.clear();
                    expected.clear();
                }
                break;
        }
        // Stops at the first difference, because later steps would only repeat it.
        ASSERT_EQ(list.ToVector(), expected) << "step " << step;
    }
    // textSize counts the bytes of the entries alone, without separators or ends.
    std::size_t textSize = 0;
    for (const std::string &entry : expected) textSize += entry.size();
    EXPECT_EQ(list.textSize(), textSize);
}

TEST(EntryList, EntriesInWindows1252AreConverted) {
    EntryList list;
    list.PushBackCp1252(
        "1:2:S\xFC"
        "dwacht");
    list.PushBackCp1252("");
    list.push_back("x");
    EXPECT_EQ(list.ToVector(), (List{"1:2:Südwacht", "", "x"}));
}

TEST(EntryList, EqualWhenTheEntriesAre) {
    EntryList ab, a_b, ab2;
    ab.push_back("ab");
    a_b.push_back("a");
    a_b.push_back("b");
    // Reaches "ab" by replacing a shorter entry: equality must not depend on how the list came
    // about.
    ab2.push_back("a");
    ab2.replace(0, "ab");
    EXPECT_NE(ab, a_b);  // the same text, cut differently
    EXPECT_EQ(ab, ab2);
}

}  // namespace
}  // namespace qor
