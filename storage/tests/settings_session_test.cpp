#include "storage/settings_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/tests/settings_file_fixture.h"

// The settings file's life in one window, without a window: what the start
// gives the window to show, and what the close writes and says.

namespace qor {
namespace {

using namespace settings_file_test;

using SettingsSessionTest = SettingsFileTest;

TEST_F(SettingsSessionTest, OpenGivesTheListsAndSaveWritesThem) {
    WriteBytes(path_, FixtureFile());
    SettingsSession session(path_);
    OpenedSettings opened = session.Open();
    EXPECT_TRUE(opened.existed);
    EXPECT_EQ(opened.failure, "");
    EXPECT_EQ(opened.notices, std::vector<std::string>{});
    ASSERT_EQ(opened.castles.size(), 99u);
    EXPECT_EQ(opened.castles[0], "7:999:Burg äöüßÄÖÜ 1:1::1");
    EXPECT_EQ(opened.targets.size(), 10u);

    opened.castles.push_back("1:2:Neu:0:0:0");
    EXPECT_EQ(session.Save(opened.castles, opened.targets), "");
    EXPECT_EQ(Load().castles.back(), "1:2:Neu:0:0:0");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// Unchanged lists are written all the same: a file in another form than the
// program's own (LF line ends, lines that hold no entry) gets the program's.
TEST_F(SettingsSessionTest, UnchangedListsAreWrittenAllTheSame) {
    std::string loose;
    for (const char c : FixtureFile()) {
        if (c != '\r') loose += c;
    }
    loose += "; not an entry\n";
    WriteBytes(path_, loose);
    SettingsSession session(path_);
    const OpenedSettings opened = session.Open();
    ASSERT_EQ(opened.castles.size(), 99u);
    EXPECT_EQ(session.Save(opened.castles, opened.targets), "");
    EXPECT_EQ(ReadBytes(path_), FixtureFile());
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

TEST_F(SettingsSessionTest, NoFileGivesEmptyListsAndTheCloseMakesIt) {
    SettingsSession session(path_);
    const OpenedSettings opened = session.Open();
    EXPECT_FALSE(opened.existed);
    EXPECT_EQ(opened.failure, "");
    EXPECT_TRUE(opened.castles.empty());
    EXPECT_TRUE(opened.targets.empty());
    EXPECT_EQ(session.Save(Entries({"a"}), Entries({"1:2"})), "");
    EXPECT_EQ(ReadBytes(path_), Format({"a"}, {"1:2"}));
}

TEST_F(SettingsSessionTest, SecondWindowOnTheFolderIsWarned) {
    SettingsSession first(path_);
    EXPECT_EQ(first.Open().notices, std::vector<std::string>{});
    SettingsSession second(path_);
    EXPECT_EQ(second.Open().notices, std::vector<std::string>{SharedFileWarning(path_)});
}

// Another window saved the file meanwhile: its version is kept, and the notice names it.
TEST_F(SettingsSessionTest, VersionSavedMeanwhileIsKeptAndNamed) {
    WriteBytes(path_, Format({"start"}, {}));
    SettingsSession session(path_);
    const OpenedSettings opened = session.Open();
    WriteBytes(dir_ / "other", Format({"theirs"}, {}));
    fs::rename(dir_ / "other", path_);
    const std::string notice = session.Save(Entries({"ours"}), {});
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    const std::string kept = (dir_ / names[1]).string();
    EXPECT_EQ(notice, OtherVersionKeptNotice(path_, kept, kListsWords));
    EXPECT_EQ(ReadBytes(kept), Format({"theirs"}, {}));
    EXPECT_EQ(ReadBytes(path_), Format({"ours"}, {}));
}

// A file in the way that is no regular file: the close replaces nothing and
// says what became of the lists.
TEST_F(SettingsSessionTest, FailureOfTheCloseIsRaised) {
    fs::create_directory(path_);
    SettingsSession session(path_);
    const OpenedSettings opened = session.Open();
    EXPECT_FALSE(opened.existed);
    EXPECT_EQ(FailureOf([&] { session.Save(Entries({"a"}), {}); }),
              "Dateizugriff verweigert. " + NotSaved(path_));
    EXPECT_TRUE(fs::is_directory(path_));
}

}  // namespace
}  // namespace qor
