#include "storage/safe_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "storage/file_system.h"
#include "storage/settings_file.h"
#include "storage/tests/settings_file_fixture.h"

// The safe save, as qor.ini uses it: files in the way, leftovers of killed
// saves, other windows, versions kept, names and stamps.

namespace qor {
namespace {

using namespace settings_file_test;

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

}  // namespace
}  // namespace qor
