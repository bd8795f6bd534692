#include "storage/file_session.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/safe_save.h"
#include "storage/settings_session.h"
#include "storage/tests/settings_file_fixture.h"

// The save of any file of the program through its own format: a second file
// beside qor.ini, with the same safety and nothing shared with qor.ini.

namespace qor {
namespace {

using namespace settings_file_test;

// A trivial format of "key=value" lines, as a second file of the program might have.
struct Pairs {
    std::map<std::string, std::string> values;
    friend bool operator==(const Pairs &, const Pairs &) = default;
};

struct PairsFormat {
    using Content = Pairs;
    Pairs Parse(std::string_view bytes) const {
        Pairs pairs;
        while (!bytes.empty()) {
            const std::size_t end = std::min(bytes.find('\n'), bytes.size());
            const std::string_view line = bytes.substr(0, end);
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos) {
                pairs.values[std::string(line.substr(0, equals))] =
                    std::string(line.substr(equals + 1));
            }
            bytes.remove_prefix(std::min(end + 1, bytes.size()));
        }
        return pairs;
    }
    std::string Format(const Pairs &pairs) const {
        std::string bytes;
        for (const auto &[key, value] : pairs.values) bytes += key + "=" + value + "\n";
        return bytes;
    }
};

constexpr ContentWords kPlanWords{"der Plan", "er", false};

class FileSessionTest : public SettingsFileTest {
  protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        planPath_ = (dir_ / "qor-plan.ini").string();
    }
    std::string planPath_;
    const Pairs plan_{{{"plan", "Angriff auf 530|377"}, {"uhr", "12:00:00"}}};
};

TEST_F(FileSessionTest, SecondFormatSavesAndLoadsBesideQorIni) {
    {
        SettingsSession settings(path_);
        SafeFile<PairsFormat> planFile(planPath_, kPlanWords);
        const OpenedSettings opened = settings.Open();
        const OpenedFile<Pairs> plan = planFile.Open();
        // Two files of one window: neither is marked as used by another window.
        EXPECT_EQ(opened.notices, std::vector<std::string>{});
        EXPECT_EQ(plan.notices, std::vector<std::string>{});
        EXPECT_FALSE(plan.existed);
        EXPECT_EQ(plan.failure, "");
        EXPECT_EQ(plan.content, Pairs{});
        EXPECT_EQ(planFile.Save(plan_), "");
        EXPECT_EQ(settings.Save(Entries({"1:2:Burg:0:0:0"}), Entries({"3:4"})), "");
    }
    EXPECT_EQ(ReadBytes(planPath_), "plan=Angriff auf 530|377\nuhr=12:00:00\n");
    EXPECT_EQ(ReadBytes(path_), Format({"1:2:Burg:0:0:0"}, {"3:4"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"qor-plan.ini", "qor.ini"}));

    SafeFile<PairsFormat> again(planPath_, kPlanWords);
    const OpenedFile<Pairs> plan = again.Open();
    EXPECT_TRUE(plan.existed);
    EXPECT_EQ(plan.content, plan_);
}

// Another writer saved both files meanwhile: each keeps its own version under
// its own name, and each notice names its own file and content.
TEST_F(FileSessionTest, KeptVersionsOfTwoFilesDoNotMeet) {
    WriteBytes(path_, Format({"start"}, {}));
    WriteBytes(planPath_, "plan=start\n");
    SettingsSession settings(path_);
    SafeFile<PairsFormat> planFile(planPath_, kPlanWords);
    settings.Open();
    EXPECT_EQ(planFile.Open().content, (Pairs{{{"plan", "start"}}}));
    for (const auto &[name, bytes] : {std::pair{path_, Format({"theirs"}, {})},
                                      std::pair{planPath_, std::string("plan=theirs\n")}}) {
        WriteBytes(dir_ / "other", bytes);
        fs::rename(dir_ / "other", name);
    }
    const std::string settingsNotice = settings.Save(Entries({"ours"}), {});
    const std::string planNotice = planFile.Save(plan_);

    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 4u) << testing::PrintToString(names);
    // qor-plan.ini, qor-plan.ini.<time>.bak, qor.ini, qor.ini.<time>.bak
    const std::string planKept = (dir_ / names[1]).string();
    const std::string settingsKept = (dir_ / names[3]).string();
    EXPECT_EQ(names[1].substr(0, 13), "qor-plan.ini.");
    EXPECT_EQ(names[3].substr(0, 8), "qor.ini.");
    EXPECT_EQ(ReadBytes(planKept), "plan=theirs\n");
    EXPECT_EQ(ReadBytes(settingsKept), Format({"theirs"}, {}));
    EXPECT_EQ(planNotice, OtherVersionKeptNotice(planPath_, planKept, kPlanWords));
    EXPECT_EQ(settingsNotice, OtherVersionKeptNotice(path_, settingsKept, kListsWords));
    EXPECT_EQ(ReadBytes(planPath_), PairsFormat().Format(plan_));
    EXPECT_EQ(ReadBytes(path_), Format({"ours"}, {}));
}

// A second window on the second file is warned about that file.
TEST_F(FileSessionTest, SecondWindowOnTheSecondFileIsWarned) {
    SafeFile<PairsFormat> first(planPath_, kPlanWords);
    EXPECT_EQ(first.Open().notices, std::vector<std::string>{});
    SafeFile<PairsFormat> second(planPath_, kPlanWords);
    EXPECT_EQ(second.Open().notices, std::vector<std::string>{SharedFileWarning(planPath_)});
}

// The choice between replacing the file and writing it in place, after the
// save tried to make a new file beside it.
TEST_F(FileSessionTest, WrittenInPlaceOnlyWhereNoNewFileMayBeMade) {
    FileStamp regular;
    regular.kind = FileKind::Regular;
    const FileStamp none;
    const std::string takesFiles = dir_.string();
    const std::string missing = (dir_ / "missing").string();  // takes no files
    const FileError denied{kFileAccessDenied, 0};
    const FileError full{kDiskFull, 0};
    const struct {
        const char *what;
        FileStamp now;
        std::string folder;
        std::optional<FileError> refused;
        std::optional<SaveMethod> method;  // none: the refusal is raised
    } cases[] = {
        {"new file made", regular, missing, std::nullopt, SaveMethod::Replace},
        {"new file made where there was none", none, takesFiles, std::nullopt, SaveMethod::Replace},
        {"folder takes no files", regular, missing, denied, SaveMethod::InPlace},
        {"folder takes files, yet refused", regular, takesFiles, denied, std::nullopt},
        {"no file to write in place", none, missing, denied, std::nullopt},
        {"disk full", regular, missing, full, std::nullopt},
    };
    for (const auto &c : cases) {
        std::optional<SaveMethod> method;
        int raised = -1;
        try {
            method = ChooseSaveMethod(c.now, c.folder, c.refused ? &*c.refused : nullptr);
        } catch (const FileError &error) {
            raised = error.entry;
        }
        EXPECT_EQ(method, c.method) << c.what;
        if (!c.method) EXPECT_EQ(raised, c.refused->entry) << c.what;
    }
}

// Memory that runs out while the content is put into bytes: the message says
// so in German and what became of the content, and the file is as it was.
struct OutOfMemoryFormat : PairsFormat {
    std::string Format(const Pairs &) const { throw std::bad_alloc(); }
};

TEST_F(FileSessionTest, OutOfMemoryAtTheSaveSaysWhatBecameOfTheContent) {
    WriteBytes(planPath_, "plan=start\n");
    SafeFile<OutOfMemoryFormat> planFile(planPath_, kPlanWords);
    planFile.Open();
    std::string message;
    try {
        planFile.Save(plan_);
    } catch (const Failure &failure) {
        message = failure.what();
    }
    EXPECT_EQ(message, "Zu wenig Arbeitsspeicher. " + NotSavedMessage(planPath_, kPlanWords));
    EXPECT_EQ(ReadBytes(planPath_), "plan=start\n");
}

}  // namespace
}  // namespace qor
