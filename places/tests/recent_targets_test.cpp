/*
 * Tests the rules for the list of recent targets, oldest first and newest last.
 * PlanTargetRecording only works out what has to change; the helper Record carries the plan out,
 * so the table can check plan, untouched list and result one after the other. The last test sets
 * two ways of splitting a target text side by side, which agree in the rows with at most one
 * colon.
 */
#include "places/recent_targets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qor {

// GoogleTest finds this by the namespace of its argument and uses it in failure messages, so it
// has to stand in qor with TargetRecording and not in the unnamed namespace.
void PrintTo(const TargetRecording &change, std::ostream *os) {
    *os << "dropped " << change.droppedAtFront << (change.appended ? ", appended" : "");
}

namespace {

using List = std::vector<std::string>;

EntryList EntriesOf(const List &list) {
    EntryList entries;
    for (const std::string &entry : list) entries.push_back(entry);
    return entries;
}

// Records target in targets as planned, as the window does with its list.
TargetRecording Record(EntryList &targets, const std::string &target) {
    // The plan counts entries of the list as it is now, so it is made before anything is erased or
    // appended.
    const TargetRecording change = PlanTargetRecording(targets, target);
    targets.erase(0, change.droppedAtFront);
    if (change.appended) targets.push_back(target);
    return change;
}

List Numbered(int count) {
    List list;
    for (int i = 1; i <= count; ++i) list.push_back(std::to_string(i) + ":" + std::to_string(i));
    return list;
}

struct RecordCase {
    const char *what;
    List before;
    std::string target;
    TargetRecording change;
    List after;
};

TEST(RecentTargets, RecordTarget) {
    // Ten is full: "1:1" at the front goes and "99:99" is added behind, which leaves ten again.
    List tenPlusNew = Numbered(10);
    tenPlusNew.erase(tenPlusNew.begin());
    tenPlusNew.push_back("99:99");
    List fifteenPlusNew = Numbered(15);
    fifteenPlusNew.erase(fifteenPlusNew.begin());
    fifteenPlusNew.push_back("99:99");

    const RecordCase cases[] = {
        {"into an empty list", {}, "1:2", {0, true}, {"1:2"}},
        {"appended at the end", {"1:2"}, "3:4", {0, true}, {"1:2", "3:4"}},
        {"duplicate of the newest", {"1:2", "3:4"}, "3:4", {0, false}, {"1:2", "3:4"}},
        {"duplicate of the oldest in a full list", Numbered(10), "1:1", {0, false}, Numbered(10)},
        {"eleventh drops the oldest", Numbered(10), "99:99", {1, true}, tenPlusNew},
        {"nine keep all",
         Numbered(9),
         "99:99",
         {0, true},
         [] {
             List l = Numbered(9);
             l.push_back("99:99");
             return l;
         }()},
        {"fifteen loaded stay fifteen", Numbered(15), "99:99", {1, true}, fifteenPlusNew},
        {"12:5 is not 12:05", {"12:5"}, "12:05", {0, true}, {"12:5", "12:05"}},
        {"a blank makes a different target", {"12:5"}, "12: 5", {0, true}, {"12:5", "12: 5"}},
        {"case counts", {"a:b"}, "A:b", {0, true}, {"a:b", "A:b"}},
    };
    for (const RecordCase &c : cases) {
        EntryList list = EntriesOf(c.before);
        EXPECT_EQ(PlanTargetRecording(list, c.target), c.change) << c.what;
        EXPECT_EQ(list.ToVector(), c.before) << c.what << ": planning changes nothing";
        EXPECT_EQ(Record(list, c.target), c.change) << c.what;
        EXPECT_EQ(list.ToVector(), c.after) << c.what;
    }
}

// The three recordings drop "1:1", "2:2" and "3:3", one each, so the size stays 15 and "4:4"
// leads. A longer list is not cut down to ten.
TEST(RecentTargets, EveryRecordingOfAnOverlongListDropsOnlyOne) {
    EntryList list = EntriesOf(Numbered(15));
    for (int i = 0; i < 3; ++i) Record(list, "new:" + std::to_string(i));
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[0], "4:4");
    EXPECT_EQ(list[14], "new:2");
}

struct SplitCase {
    std::string text;
    // Everything behind the first colon, with further colons taken out, is the second part:
    // "1:2:3" gives "23".
    std::pair<std::string, std::string> chooser;
    // Only the piece between the first and the second colon is the second part: "1:2:3" gives "2",
    // and "1::3" an empty one.
    std::pair<std::string, std::string> startup;
};

TEST(RecentTargets, TheTwoSplits) {
    const SplitCase cases[] = {
        {"512:390", {"512", "390"}, {"512", "390"}}, {"", {"", ""}, {"", ""}},
        {"512", {"512", ""}, {"512", ""}},           {":390", {"", "390"}, {"", "390"}},
        {"512:", {"512", ""}, {"512", ""}},          {"1:2:3", {"1", "23"}, {"1", "2"}},
        {"1:2:3:4", {"1", "234"}, {"1", "2"}},       {"1::3", {"1", "3"}, {"1", ""}},
        {" 1 : 2 ", {" 1 ", " 2 "}, {" 1 ", " 2 "}},
    };
    for (const SplitCase &c : cases) {
        EXPECT_EQ(SplitTarget(c.text), c.chooser) << c.text;
        EXPECT_EQ(SplitTargetAtStartup(c.text), c.startup) << c.text;
    }
}

}  // namespace
}  // namespace qor
