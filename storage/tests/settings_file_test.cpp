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
    const char *what;
    std::string bytes;
    List castles;
    List targets;
};

TEST(ParseSettings, LinesSectionsAndEntries) {
    using namespace std::string_literals;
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
            reader.Feed(std::string_view(bytes).substr(from));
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
    const auto line = [&](const std::string &entry) {
        bytes += TwoDigits(position) + "=" + entry + "\r\n";
        ++position;
    };
    for (const std::size_t end :
         {std::size_t{1} << 18, std::size_t{2} << 18, std::size_t{3} << 18}) {
        while (bytes.size() + 200 < end) line(std::string(50 + position % 50, 'a' + position % 26));
        // Its CR is the last byte of a piece, or its ü is.
        const std::size_t room = end - bytes.size() - std::to_string(position).size() - 1;
        if (end == std::size_t{1} << 18) {
            line(std::string(room - 1, 'c'));
        } else {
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
    std::mt19937 random(1234);
    std::string bytes(1 << 20, '\0');
    for (char &b : bytes) {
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
    bytes.insert(0, "01=first\n");
    const Lists lists = Parse(bytes);
    ASSERT_FALSE(lists.castles.empty());
    EXPECT_EQ(lists.castles[0], "first");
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
    EXPECT_EQ(Format({"", "Ω€"}, {}), "[Burgen]\r\n01=\r\n02=?\x80\r\n\r\n[Recent]\r\n");
}

TEST(FormatSettings, Numbering) {
    List entries;
    for (int i = 1; i <= 101; ++i) entries.push_back("e");
    const std::string text = Format(entries, entries);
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
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

TEST_F(SettingsFileTest, LongListsSurviveSaveAndReload) {
    List castles, targets;
    for (int i = 1; i <= 150; ++i) {
        castles.push_back(std::to_string(i) + ":" + std::to_string(i) + ":Burg " +
                          std::to_string(i) + ":1:2:3");
        targets.push_back(std::to_string(i) + ":" + std::to_string(2 * i));
    }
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
    WriteBytes(dir_ / "plain", "01=a\r\n");
    EXPECT_FALSE(LoadInto((dir_ / "plain" / "qor.ini").string(), lists));
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

TEST_F(SettingsFileTest, EmptyFileExists) {
    WriteBytes(path_, "");
    const Lists lists = Load(true);
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

// --- Saving that fails ------------------------------------------------------

TEST_F(SettingsFileTest, DirectoryInTheWayIsAccessDenied) {
    fs::create_directory(path_);
    EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {"1:2"}); }), "Dateizugriff verweigert");
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::is_empty(path_));
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// --- Leftovers of killed saves ----------------------------------------------

TEST_F(SettingsFileTest, SaveRemovesLeftoversWhoseWriterIsGone) {
    for (const char *name : {".qor.ini.tmp4242-1-123456", ".qor.ini.tmp1-2-3", ".qor.ini.tmp"}) {
        WriteBytes(dir_ / name, std::string(100000, 'x'));
    }
    // Names of other patterns stay, and so does the file of a save that still runs.
    for (const char *name : {"qor.ini.bak", "qor.ini.20260101-000000.bak", ".other.ini.tmp1-1-1",
                             "x.qor.ini.tmp1-1-1"}) {
        WriteBytes(dir_ / name, "keep");
    }
    fs::create_directory(dir_ / ".qor.ini.tmpdir");
    NewFile running(dir_.string(), ".qor.ini.tmp");
    ASSERT_TRUE(running.created());
    const std::string runningName = fs::path(running.name()).filename().string();

    SaveLists(path_, {"a"}, {});
    std::vector<std::string> expected = {
        ".other.ini.tmp1-1-1",         ".qor.ini.tmpdir", runningName,         "qor.ini",
        "qor.ini.20260101-000000.bak", "qor.ini.bak",     "x.qor.ini.tmp1-1-1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(ReadBytes(path_), Format({"a"}, {}));
}

// Two windows on the same file: the second one learns of the first. Another
// file in the same folder has a mark of its own.
TEST_F(SettingsFileTest, UseMarkTellsOfAnotherWindowOnTheSameFile) {
    {
        const UseMark first(path_);
        EXPECT_FALSE(first.shared());
        const UseMark second(path_);
        EXPECT_TRUE(second.shared());
        EXPECT_TRUE(UseMark(NameOf(dir_ / "." / "qor.ini")).shared());  // the same file
        const UseMark plan(NameOf(dir_ / "qor-plan.ini"));
        EXPECT_FALSE(plan.shared());
        EXPECT_TRUE(UseMark(NameOf(dir_ / "qor-plan.ini")).shared());
    }
    EXPECT_FALSE(UseMark(path_).shared());
}

// --- Somebody else saved the file meanwhile ---------------------------------

struct ChangeCase {
    const char *what;
    std::optional<std::string> atLoad;  // nullopt: no file
    std::optional<std::string> meanwhile;
    bool kept;
};

TEST_F(SettingsFileTest, AChangedFileIsKeptBeforeItIsReplaced) {
    const std::string ours = Format({"ours"}, {});
    const std::string theirs = Format({"theirs"}, {"1:1"});
    const std::string start = Format({"start"}, {});
    // Larger than the pieces a load reads (a quarter of a MiB each).
    const std::string big = Format(std::vector<std::string>(70'000, "512:388:Burg:1:2:3"), {});
    std::string bigChanged = big;
    bigChanged[big.size() / 2] = 'X';
    const ChangeCase cases[] = {
        {"unchanged", start, std::nullopt, false},
        {"saved by another window", start, theirs, true},
        {"made where there was none", std::nullopt, theirs, true},
        {"made empty where there was none", std::nullopt, std::string(), false},
        {"saved again with the same content", start, start, false},
        {"saved with what this window saves", start, ours, false},
        {"grown", start, start + "01=more\r\n", true},
        {"large, saved again with the same content", big, big, false},
        {"large, one byte changed in the middle", big, bigChanged, true},
        {"large, grown by one line", big, big + "01=more\r\n", true},
    };
    for (const ChangeCase &c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        if (c.atLoad) WriteBytes(path_, *c.atLoad);
        SettingsSeen seen;
        Lists lists;
        EXPECT_EQ(LoadInto(path_, lists, &seen), c.atLoad.has_value()) << c.what;
        if (c.meanwhile) {
            // As another window saves: a new file renamed over the old one.
            WriteBytes(dir_ / "other", *c.meanwhile);
            fs::rename(dir_ / "other", path_);
        }
        const std::string kept = SaveLists(path_, {"ours"}, {}, &seen);
        EXPECT_EQ(ReadBytes(path_), ours) << c.what;
        const std::vector<std::string> names = Names();
        if (!c.kept) {
            EXPECT_EQ(kept, "") << c.what;
            EXPECT_EQ(names, std::vector<std::string>{"qor.ini"}) << c.what;
            continue;
        }
        ASSERT_EQ(names.size(), 2u) << c.what;
        EXPECT_EQ(kept, (dir_ / names[1]).string()) << c.what;
        EXPECT_EQ(ReadBytes(kept), *c.meanwhile) << c.what;
        // qor.ini.YYYYMMDD-HHMMSS.bak
        EXPECT_EQ(names[1].size(), std::string("qor.ini.20260101-000000.bak").size()) << names[1];
        EXPECT_EQ(names[1].substr(0, 8), "qor.ini.");
        EXPECT_EQ(names[1].substr(names[1].size() - 4), ".bak");
    }
}

TEST_F(SettingsFileTest, AChangeWrittenIntoTheFileItselfCounts) {
    WriteBytes(path_, Format({"start"}, {}));
    SettingsSeen seen;
    Lists lists;
    LoadInto(path_, lists, &seen);
    {
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        out << "01=added\r\n";
    }
    const std::string kept = SaveLists(path_, {"ours"}, {}, &seen);
    ASSERT_NE(kept, "");
    EXPECT_EQ(ReadBytes(kept), Format({"start"}, {}) + "01=added\r\n");
}

TEST_F(SettingsFileTest, KeptVersionsNeverOverwriteEachOther) {
    // Three saves within the same second, each over a version it did not read.
    std::vector<std::string> kept;
    for (int i = 0; i < 3; ++i) {
        WriteBytes(path_, "start");
        SettingsSeen seen;
        Lists lists;
        LoadInto(path_, lists, &seen);
        WriteBytes(dir_ / "other", "theirs " + std::to_string(i));
        fs::rename(dir_ / "other", path_);
        kept.push_back(SaveLists(path_, {}, {}, &seen));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<std::string> contents;
    for (const std::string &name : kept) contents.push_back(ReadBytes(name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"theirs 0", "theirs 1", "theirs 2"}));
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(SettingsFileTest, WithoutWhatTheLoadSawNothingIsKept) {
    WriteBytes(path_, "start");
    SettingsSeen seen;  // no load finished, as after a failed one
    EXPECT_EQ(SaveLists(path_, {}, {}, &seen), "");
    WriteBytes(path_, "again");
    EXPECT_EQ(SaveLists(path_, {}, {}), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// --- Keeping a copy ---------------------------------------------------------

// After a failed load the file is kept byte for byte before the lists replace
// it, each time under a name of its own.
TEST_F(SettingsFileTest, UnreadFileIsCopiedByteForByteAndNeverReplaced) {
    const std::string bytes = std::string("01=\xE4\0\r\x1A\xFF\r\n", 9) + FixtureFile();
    WriteBytes(path_, bytes);
    WriteBytes(path_ + ".bak", "older copy");
    const std::string first = KeepUnreadFile(path_, kListsWords);
    WriteBytes(path_, "second");
    const std::string second = KeepUnreadFile(path_, kListsWords);
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(first), bytes);
    EXPECT_EQ(ReadBytes(second), "second");
    EXPECT_EQ(ReadBytes(path_ + ".bak"), "older copy");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(first.substr(0, path_.size() + 1), path_ + ".");
    EXPECT_EQ(first.substr(first.size() - 4), ".bak");
    // No file, nothing to keep.
    fs::remove(path_);
    EXPECT_EQ(KeepUnreadFile(path_, kListsWords), "");
}

// --- Names and stamps --------------------------------------------------------

TEST(FolderOf, NameWithoutAFolderIsInTheCurrentOne) {
    const struct {
        const char *path;
        const char *folder;
    } cases[] = {
        {"qor.ini", "."},
        {"data/qor.ini", "data"},
        {"/home/user/qor.ini", "/home/user"},
        {"../qor.ini", ".."},
    };
    for (const auto &c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

// Names are UTF-8 on every platform, also on their way through paths.
TEST(FileNames, NamesBeyondAsciiStayAsTheyAre) {
    const std::string folder = "J\xC3\xBCrgen \xE2\x82\xAC";  // "Jürgen €"
    EXPECT_EQ(NameOf(PathOf(folder)), folder);
    EXPECT_EQ(FolderOf(NameOf(PathOf(folder) / "qor.ini")), folder);
    EXPECT_EQ(InFolder(folder, "qor.ini"), NameOf(PathOf(folder) / "qor.ini"));
    EXPECT_EQ(FolderOf(InFolder(folder, "\xC3\xA4.ini")), folder);
    const std::string absolute = AbsolutePath(InFolder(folder, "qor.ini"));
    EXPECT_EQ(absolute.substr(absolute.size() - folder.size() - 8), InFolder(folder, "qor.ini"));
}

// A folder whose name goes beyond ASCII takes saves, the copy of a file that
// changed meanwhile, and new folders under their real names.
TEST_F(SettingsFileTest, FolderBeyondAsciiIsUsedUnderItsRealName) {
    const fs::path folder = dir_ / u8"J\u00FCrgen";
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string path = NameOf(folder / "qor.ini");
    SaveLists(path, {"a"}, {});
    Lists lists;
    SettingsSeen seen;
    ASSERT_TRUE(LoadInto(path, lists, &seen));
    EXPECT_EQ(lists.castles, List{"a"});
    WriteBytes(folder / "qor.ini", "01=b\r\n");
    const std::string kept = SaveLists(path, {"c"}, {}, &seen);
    EXPECT_EQ(FolderOf(kept), NameOf(folder));
    EXPECT_EQ(ReadBytes(PathOf(kept)), "01=b\r\n");
    MakeFolders(InFolder(NameOf(folder), "Zust\xC3\xA4nde"));
    EXPECT_EQ(test::NamesIn(folder).size(), 3u);
    EXPECT_TRUE(fs::is_directory(folder / u8"Zust\u00E4nde"));
    EXPECT_EQ(test::NamesIn(dir_), std::vector<std::string>{"J\xC3\xBCrgen"});
}

TEST(SameRegularFile, OnlyTheKindAndIdentityCount) {
    FileStamp loaded;
    loaded.kind = FileKind::Regular;
    loaded.size = 10;
    loaded.device = 7;
    loaded.inode = 42;
    loaded.modified = 1000;
    loaded.changed = 1000;

    FileStamp written = loaded;
    written.size = 20;
    written.modified = 2000;
    written.changed = 2000;
    EXPECT_TRUE(SameRegularFile(written, loaded));

    FileStamp other = loaded;
    other.inode = 43;
    EXPECT_FALSE(SameRegularFile(other, loaded));
    other = loaded;
    other.device = 8;
    EXPECT_FALSE(SameRegularFile(other, loaded));
    for (const FileKind kind : {FileKind::None, FileKind::Directory, FileKind::Other}) {
        other = loaded;
        other.kind = kind;
        EXPECT_FALSE(SameRegularFile(other, loaded)) << static_cast<int>(kind);
    }
}

// --- Messages ---------------------------------------------------------------

}  // namespace
}  // namespace qor
