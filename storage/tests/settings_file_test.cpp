/*
 * Tests the settings file from both sides: bytes to entry lists, entry lists to bytes, and whole
 * files on disk. On disk a file is Windows-1252 text with a [Burgen] section and a [Recent]
 * section of numbered lines, while the lists hold UTF-8 entries without their numbers. The parsing
 * tests compare a table, odd cuts and garbage with expected lists or with a second parse. The
 * writing tests pin the exact layout, then save and load again, since a loaded file in the normal
 * layout has to come back byte for byte.
 */
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "storage/file_system.h"
#include "storage/tests/settings_file_fixture.h"

namespace qor {
namespace {

using namespace settings_file_test;

// --- Reading ---------------------------------------------------------------

struct ParseCase {
    // Printed when a check fails, to tell which row of the table it was.
    const char *what;
    // Raw file bytes; a std::string so that a row can hold NUL bytes.
    std::string bytes;
    List castles;
    List targets;
};

TEST(ParseSettings, LinesSectionsAndEntries) {
    using namespace std::string_literals;
    // The rows fix these rules. A line counts only if it starts with a digit. Three or more digits
    // followed by '=' are cut off together with the '='; otherwise the first three characters go,
    // whatever they are, so "1=5:5" leaves ":5" and "123x" leaves "x". Only an exact [Recent] line
    // switches to the targets, and nothing switches back. Literals are split after \x1A and \0
    // because the digits that follow would otherwise join the escape, and the s suffix keeps the
    // text behind a NUL.
    const ParseCase cases[] = {
        {"empty", "", {}, {}},
        {"heads only", "[Burgen]\r\n\r\n[Recent]\r\n", {}, {}},
        {"castles only", "[Burgen]\r\n01=a\r\n02=b\r\n", {"a", "b"}, {}},
        {"both sections",
         "[Burgen]\r\n01=a\r\n\r\n[Recent]\r\n01=1:2\r\n02=3:4\r\n",
         {"a"},
         {"1:2", "3:4"}},
        {"targets only", "[Burgen]\r\n\r\n[Recent]\r\n01=5:6\r\n", {}, {"5:6"}},
        {"entries before [Burgen]", "01=a\r\n[Burgen]\r\n02=b\r\n", {"a", "b"}, {}},
        {"[recent] in lower case", "01=a\r\n[recent]\r\n01=t\r\n", {"a", "t"}, {}},
        {"[Recent] with a blank", "[Recent] \r\n01=t\r\n", {"t"}, {}},
        {"[Burgen] after [Recent]", "[Recent]\r\n01=t\r\n[Burgen]\r\n01=c\r\n", {}, {"t", "c"}},
        {"one-digit number", "1=5:5", {":5"}, {}},
        {"empty entry", "01=\r\n", {""}, {}},
        {"short lines", "1\r\n12\r\n9ab\r\n9abc\r\n", {"", "", "", "c"}, {}},
        {"no '=' after two digits", "12x34\r\n", {"34"}, {}},
        {"wide numbers", "99=a\r\n100=b\r\n101=c:d\r\n1234=e=f\r\n", {"a", "b", "c:d", "e=f"}, {}},
        {"three digits without '='", "123x\r\n123\r\n", {"x", ""}, {}},
        {"other lines ignored", "x01=a\r\n 01=b\r\n=01\r\n;01=c\r\n", {}, {}},
        {"Ctrl-Z at a line start ends the file",
         "01=a\r\n\x1A"
         "01=b\r\n02=c\r\n",
         {"a"},
         {}},
        {"Ctrl-Z first",
         "\x1A"
         "01=a\r\n",
         {},
         {}},
        {"Ctrl-Z inside a line",
         "01=a\x1A"
         "b\r\n02=c\r\n",
         {"a\x1A"
          "b",
          "c"},
         {}},
        {"lone CR left out", "01=a\rb\r\n02=c\r", {"ab", "c"}, {}},
        {"CR inside the head", "[Rec\rent]\r\n01=t\r\n", {}, {"t"}},
        {"CR CR LF", "01=a\r\r\n02=b\r\n", {"a", "b"}, {}},
        {"LF-only lines", "[Burgen]\n01=a\n\n[Recent]\n01=t\n", {"a"}, {"t"}},
        {"mixed line ends", "01=a\n02=b\r\n03=c", {"a", "b", "c"}, {}},
        {"last line without end", "01=a\r\n02=b", {"a", "b"}, {}},
        {"NUL bytes",
         "01=a\0b\r\n\0"
         "01=x\r\n02=\0\r\n"s,
         {"a\0b"s, "\0"s},
         {}},
        {"Windows-1252 to UTF-8", "01=\x80 \xE4\xF6\xFC\xDF \x81\r\n", {"€ äöüß \xC2\x81"}, {}},
    };
    for (const ParseCase &c : cases) {
        const Lists lists = Parse(c.bytes);
        EXPECT_EQ(lists.castles, c.castles) << c.what;
        EXPECT_EQ(lists.targets, c.targets) << c.what;
    }
}

TEST(ParseSettings, HugeInputIsReadWhole) {
    // A 10 MB line and 100,000 entries: whole entries (bench_plain times this input).
    std::string bytes = "01=" + std::string(10'000'000, 'x') + "\r\n";
    // Numbers below 10 are not padded here, so "2=e2" is read as "2". The checks below therefore
    // look at entries from number 100 on, where the whole "e100" is kept.
    for (int i = 2; i <= 100'000; ++i)
        bytes += std::to_string(i) + "=e" + std::to_string(i) + "\r\n";
    const Lists lists = Parse(bytes);
    ASSERT_EQ(lists.castles.size(), 100'000u);
    EXPECT_EQ(lists.castles[0].size(), 10'000'000u);
    EXPECT_EQ(lists.castles[99], "e100");
    EXPECT_EQ(lists.castles.back(), "e100000");
}

// The reader takes the bytes in pieces cut anywhere, also between the CR and
// LF of a line end, inside a number or before a Ctrl-Z: the entries are those
// of the bytes read at once.
TEST(SettingsReader, PiecesCutAnywhereGiveTheSameEntries) {
    using namespace std::string_literals;
    const std::string samples[] = {
        "[Burgen]\r\n01=a\r\n02=S\xFC"
        "d\r\n\r\n[Recent]\r\n01=1:2\r\n02=3:4"s,
        "01=a\rb\r\r\n[Rec\rent]\r\n123=\x80\x81 long entry\n\n1\r\n12x34\r\n"s,
        "01=a\r\n\x1A"
        "01=b\r\n02=c\r\n"s,
        "01=a\0b\r\n\0"
        "01=x\r\n02=\0"s,
    };
    for (const std::string &bytes : samples) {
        const Lists whole = Parse(bytes);
        // One cut at every place, two cuts at every pair of places, and one
        // byte a piece.
        std::vector<std::vector<std::size_t>> cuts = {{}};
        // Pairs with a == b stand for a single cut and also feed an empty piece, as do cuts at 0
        // or at the end. A sample of 19 bytes gives 20 * 21 / 2 = 210 pairs.
        for (std::size_t a = 0; a <= bytes.size(); ++a) {
            for (std::size_t b = a; b <= bytes.size(); ++b) cuts.push_back({a, b});
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 0; i <= bytes.size(); ++i) everyByte.push_back(i);
        cuts.push_back(everyByte);
        for (const auto &places : cuts) {
            EntryList castles, targets;
            SettingsReader reader(castles, targets);
            std::size_t from = 0;
            for (const std::size_t place : places) {
                reader.Feed(std::string_view(bytes).substr(from, place - from));
                from = place;
            }
            // The rest after the last cut; with no cuts this is the whole sample.
            reader.Feed(std::string_view(bytes).substr(from));
            // Some samples stop in the middle of a line, so the lists are compared only after the
            // reader has been told that the input is over.
            reader.Finish();
            ASSERT_EQ(castles.ToVector(), whole.castles) << testing::PrintToString(places);
            ASSERT_EQ(targets.ToVector(), whole.targets) << testing::PrintToString(places);
        }
    }
}

// A file of several read pieces, with a CR LF and a multi-byte character
// where pieces meet, loads the entries of its bytes parsed at once and saves
// the same bytes.
TEST_F(SettingsFileTest, LoadInPiecesMatchesTheWholeBytesAndSavesTheSameBytes) {
    std::string bytes = "[Burgen]\r\n";
    int position = 1;
    // Writes lines just as a save numbers them, from 01 upwards without gaps; the comparison of
    // saved and original bytes below depends on that.
    const auto line = [&](const std::string &entry) {
        bytes += TwoDigits(position) + "=" + entry + "\r\n";
        ++position;
    };
    // Each round fills up to a multiple of 262,144 bytes. Filler lines stay well under 200 bytes,
    // so the loop stops with enough space left for one line that reaches exactly to the boundary.
    for (const std::size_t end :
         {std::size_t{1} << 18, std::size_t{2} << 18, std::size_t{3} << 18}) {
        while (bytes.size() + 200 < end) line(std::string(50 + position % 50, 'a' + position % 26));
        // Its CR is the last byte of a piece, or its ü is.
        const std::size_t room = end - bytes.size() - std::to_string(position).size() - 1;
        if (end == std::size_t{1} << 18) {
            // After the number and '=' there are room bytes before the boundary. An entry of room
            // - 1 bytes leaves the last one for the CR, and the LF opens the next piece.
            line(std::string(room - 1, 'c'));
        } else {
            // Here the last byte before the boundary is \xFC, one byte in the file but two in
            // UTF-8, and "tail" begins the next piece.
            line(std::string(room - 1, 'u') + "\xFC" + "tail");
        }
    }
    bytes += "\r\n[Recent]\r\n01=1:2\r\n";
    WriteBytes(path_, bytes);

    EntryList castles, targets;
    ASSERT_TRUE(LoadSettings(path_, castles, targets));
    const Lists lists = Parse(bytes);
    EXPECT_EQ(castles.ToVector(), lists.castles);
    EXPECT_EQ(targets.ToVector(), lists.targets);
    // position already names the next free number, hence the minus one.
    EXPECT_EQ(castles.size(), static_cast<std::size_t>(position - 1));
    EXPECT_EQ(FormatSettings(castles, targets), bytes);
    const std::string saved = (dir_ / "saved.ini").string();
    SaveSettings(saved, castles, targets);
    EXPECT_EQ(ReadBytes(saved), bytes);

    EntryList none, noTargets;
    EXPECT_FALSE(LoadSettings((dir_ / "missing.ini").string(), none, noTargets));
    EXPECT_TRUE(none.empty());
}

TEST(ParseSettings, BinaryGarbageLoadsAndSurvivesASaveAndReload) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(1 << 20, '\0');
    for (char &b : bytes) {
        // One draw serves twice: the low four bits pick the kind of byte, the bits from the eighth
        // up give its value.
        const auto r = random();
        // Plenty of line ends, digits and Ctrl-Z, so all paths are taken.
        switch (r % 16) {
            case 0:
                b = '\n';
                break;
            case 1:
                b = '\r';
                break;
            case 2:
                b = static_cast<char>('0' + (r >> 8) % 10);
                break;
            default:
                b = static_cast<char>(r >> 8);
        }
    }
    // Ensures at least one entry ahead of the garbage, whatever the garbage holds.
    bytes.insert(0, "01=first\n");
    const Lists lists = Parse(bytes);
    ASSERT_FALSE(lists.castles.empty());
    EXPECT_EQ(lists.castles[0], "first");
    // Lists are compared, not bytes: ignored lines and stray CRs never reach the lists, so
    // formatting cannot bring them back.
    const Lists again = Parse(Format(lists.castles, lists.targets));
    EXPECT_EQ(again.castles, lists.castles);
    EXPECT_EQ(again.targets, lists.targets);
}

// --- Writing ---------------------------------------------------------------

TEST(FormatSettings, Layout) {
    EXPECT_EQ(Format({}, {}), "[Burgen]\r\n\r\n[Recent]\r\n");
    EXPECT_EQ(Format({"512:388:Nordburg:3:0:1", "498:402:Südwacht:2:2:0"}, {"530:377"}),
              "[Burgen]\r\n"
              "01=512:388:Nordburg:3:0:1\r\n"
              "02=498:402:S\xFC"
              "dwacht:2:2:0\r\n"
              "\r\n"
              "[Recent]\r\n"
              "01=530:377\r\n");
    EXPECT_EQ(Format({}, {"1:1"}), "[Burgen]\r\n\r\n[Recent]\r\n01=1:1\r\n");
    // An empty entry keeps its numbered line. Ω has no place in Windows-1252 and becomes '?',
    // while € is \x80.
    EXPECT_EQ(Format({"", "Ω€"}, {}), "[Burgen]\r\n01=\r\n02=?\x80\r\n\r\n[Recent]\r\n");
}

TEST(FormatSettings, Numbering) {
    List entries;
    // 101 entries cross both changes of width, 9 to 10 and 99 to 100.
    for (int i = 1; i <= 101; ++i) entries.push_back("e");
    const std::string text = Format(entries, entries);
    // The leading line feed ties each number to the start of a line, and the last pattern shows
    // that numbering starts over under [Recent].
    for (const char *line : {"\n01=e\r", "\n09=e\r", "\n10=e\r", "\n99=e\r", "\n100=e\r",
                             "\n101=e\r", "[Recent]\r\n01=e\r"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("\n1=e"), std::string::npos);
    EXPECT_EQ(text.find("\n010=e"), std::string::npos);
}

TEST_F(SettingsFileTest, FileWrittenByThisProgramRoundTripsByteForByte) {
    const std::string original = FixtureFile();
    WriteBytes(path_, original);
    const Lists lists = Load();
    ASSERT_EQ(lists.castles.size(), 99u);
    ASSERT_EQ(lists.targets.size(), 10u);
    EXPECT_EQ(lists.castles[0], "7:999:Burg äöüßÄÖÜ 1:1::1");
    EXPECT_EQ(lists.targets[9], "510:10");

    SaveLists(path_, lists.castles, lists.targets);
    EXPECT_EQ(ReadBytes(path_), original);
    // The save leaves no other file behind in the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

TEST_F(SettingsFileTest, LongListsSurviveSaveAndReload) {
    List castles, targets;
    for (int i = 1; i <= 150; ++i) {
        castles.push_back(std::to_string(i) + ":" + std::to_string(i) + ":Burg " +
                          std::to_string(i) + ":1:2:3");
        targets.push_back(std::to_string(i) + ":" + std::to_string(2 * i));
    }
    // Written as "121==starts:with:=" and "122=123=digits": only the number and the first '=' may
    // be cut off, even when the entry itself looks like a numbered line.
    castles[120] = "=starts:with:=";
    castles[121] = "123=digits";
    SaveLists(path_, castles, targets);
    const Lists lists = Load();
    EXPECT_EQ(lists.castles, castles);
    EXPECT_EQ(lists.targets, targets);
}

TEST_F(SettingsFileTest, EmptyListsWriteThreeLines) {
    SaveLists(path_, {}, {});
    EXPECT_EQ(ReadBytes(path_), "[Burgen]\r\n\r\n[Recent]\r\n");
    const Lists lists = Load();
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

// --- Files that are not there, or cannot be read ----------------------------

TEST_F(SettingsFileTest, NoFileIsNotAFailure) {
    Lists lists;
    EXPECT_FALSE(LoadInto(path_, lists));
    fs::create_directory(path_);
    EXPECT_FALSE(LoadInto(path_, lists));  // a directory counts as none
    // A plain file used as a folder in the path also counts as no file.
    WriteBytes(dir_ / "plain", "01=a\r\n");
    EXPECT_FALSE(LoadInto((dir_ / "plain" / "qor.ini").string(), lists));
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

// Zero bytes are valid content and give two empty lists.
TEST_F(SettingsFileTest, EmptyFileExists) {
    WriteBytes(path_, "");
    const Lists lists = Load(true);
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

}  // namespace
}  // namespace qor
