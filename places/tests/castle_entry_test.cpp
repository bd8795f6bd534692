/*
 * Checks how a castle entry, six fields joined by colons, is taken apart, put together and turned
 * into spoken words. Splitting and spoken text are tested with tables of input and expected
 * result, joining with single calls and round trips. The entry itself is printed when a row of a
 * table fails. No state passes between the tests.
 */
#include "places/castle_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qor {
namespace {

struct SplitCase {
    std::string entry;
    CastleFields fields;
};

TEST(CastleEntry, SplitsByTheColonRule) {
    // A literal is cut after \xBC where a hex digit such as d follows, because the escape would
    // take that letter in as well.
    const SplitCase cases[] = {
        {"1:2:Burg:0:0:0", {"1", "2", "Burg", "0", "0", "0"}},
        {"512:388:Nordburg:3:0:1", {"512", "388", "Nordburg", "3", "0", "1"}},
        {"", {"", "", "", "", "", ""}},
        {"5:6", {"5", "6", "", "", "", ""}},
        {"1:2:a:3:4:5:", {"1", "2", "a", "3", "4", "5"}},
        // A colon in the name shifts the later fields; colons after the fifth are dropped.
        {"10:20:Nord:Ost:3:4:5", {"10", "20", "Nord", "Ost", "3", "45"}},
        {"::::::::", {"", "", "", "", "", ""}},
        {"1:2:x:4:5:6:7:8", {"1", "2", "x", "4", "5", "678"}},
        {" 1 : 2 :S\xC3\xBC"
         "d burg::",
         {" 1 ", " 2 ",
          "S\xC3\xBC"
          "d burg",
          "", "", ""}},
        {"noColon", {"noColon", "", "", "", "", ""}},
    };
    for (const SplitCase &c : cases) EXPECT_EQ(SplitCastleEntry(c.entry), c.fields) << c.entry;
}

TEST(CastleEntry, MakeJoinsTheFieldsAndSplitGivesThemBack) {
    EXPECT_EQ(MakeCastleEntry("512", "388", "Nordburg", "3", "0", "1"), "512:388:Nordburg:3:0:1");
    EXPECT_EQ(MakeCastleEntry("", "", "", "", "", ""), ":::::");
    EXPECT_EQ(MakeCastleEntry(" x", "y ", "a b", "", "abc", "9"), " x:y :a b::abc:9");

    const CastleFields fields = {"1", "2", "Burg", "0", "0", "0"};
    EXPECT_EQ(SplitCastleEntry(MakeCastleEntry(fields)), fields);
    // This way round works only for text with exactly five colons: "5:6" would come back as
    // "5:6::::".
    EXPECT_EQ(MakeCastleEntry(SplitCastleEntry(" x:y :a b::abc:9")), " x:y :a b::abc:9");
}

TEST(CastleEntry, LongEntriesStayWhole) {
    const std::string name(100000, 'n');
    const std::string entry = MakeCastleEntry("1", "2", name, "3", "4", "5");
    // Five fields of one character and five colons make the 10.
    EXPECT_EQ(entry.size(), name.size() + 10);
    const CastleFields fields = SplitCastleEntry(entry);
    EXPECT_EQ(fields.name, name);
    EXPECT_EQ(fields.wheels, "5");
}

// Entries read as words; the shown text stays as it is.
TEST(CastleEntry, SpokenAsWords) {
    // The name comes first, then the coordinates, then three labelled counts. An empty name or
    // coordinate is left out with its separator, while a label stays without its number:
    // "1:2:Burg:::" ends in the bare words.
    const std::pair<std::string, std::string> cases[] = {
        {"10:10:Heimat:2:1:0",
         "Heimat, 10:10, Pferde 2, Fu\xC3\x9Ftruppen 1, R\xC3\xA4"
         "der 0"},
        {"498:402:S\xC3\xBC"
         "dwacht:2:2:0",
         "S\xC3\xBC"
         "dwacht, 498:402, Pferde 2, Fu\xC3\x9Ftruppen 2, R\xC3\xA4"
         "der 0"},
        {"1:2::3:4:5",
         "1:2, Pferde 3, Fu\xC3\x9Ftruppen 4, R\xC3\xA4"
         "der 5"},
        {"1:2:Burg:::",
         "Burg, 1:2, Pferde, Fu\xC3\x9Ftruppen, R\xC3\xA4"
         "der"},
        {"7",
         "7, Pferde, Fu\xC3\x9Ftruppen, R\xC3\xA4"
         "der"},
        {":9:B:0:0:0",
         "B, 9, Pferde 0, Fu\xC3\x9Ftruppen 0, R\xC3\xA4"
         "der 0"},
        {"",
         "Pferde, Fu\xC3\x9Ftruppen, R\xC3\xA4"
         "der"},
    };
    for (const auto &[entry, spoken] : cases) EXPECT_EQ(SpokenCastleEntry(entry), spoken) << entry;
}

}  // namespace
}  // namespace qor
