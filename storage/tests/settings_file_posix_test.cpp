#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_session.h"
#include "storage/file_system.h"
#include "storage/in_place_write.h"
#include "storage/settings_file.h"
#include "storage/settings_session.h"
#include "storage/tests/settings_file_fixture.h"

// The settings file's tests that only make sense on POSIX systems: modes,
// links, pipes and devices, resource limits, other users and processes.

namespace qor {
namespace {

using namespace settings_file_test;

class PosixSettingsFileTest : public SettingsFileTest {
  protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        ASSERT_FALSE(state_.path().empty());
        // Journals of writes in place go here, for any user, not to the home folder.
        fs::permissions(state_.path(), fs::perms::all);
        ::setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    }
    test::TemporaryFolder state_{"qor-state-"};
};

TEST_F(PosixSettingsFileTest, NewFilesAreReadableByAll) {
    SaveLists(path_, {}, {});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(PosixSettingsFileTest, DanglingLinkIsNoFile) {
    fs::create_symlink(dir_ / "missing", dir_ / "dangling");
    Lists lists;
    EXPECT_FALSE(LoadInto((dir_ / "dangling").string(), lists));
    EXPECT_TRUE(lists.castles.empty());
}

TEST_F(PosixSettingsFileTest, UnreadableFileFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    WriteBytes(path_, "01=a\r\n");
    fs::permissions(path_, fs::perms::none);
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadInto(path_, lists); }), "Dateizugriff verweigert");
    EXPECT_TRUE(lists.castles.empty());
}

TEST_F(PosixSettingsFileTest, ReadErrorFailsWithTheErrorNumber) {
    // Reading the start of the own address space fails with EIO.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", path_);
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadInto(path_, lists); }), "E/A-Fehler 5");
}

// A load that fails: the start gives what was read and says that the file
// stays as it is unless the lists are changed. Unchanged, the close writes
// nothing; changed, it first keeps the file, and without that copy saves nothing.
TEST_F(PosixSettingsFileTest, SessionAfterAFailedLoad) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", path_);
    const std::string readInPart = "E/A-Fehler 5. Die Listen wurden nur zum Teil gelesen; „" +
                                   path_ +
                                   "“ bleibt unverändert, solange sie nicht geändert werden.";
    {
        SettingsSession session(path_);
        const OpenedSettings opened = session.Open();
        EXPECT_EQ(opened.failure, readInPart);
        EXPECT_TRUE(opened.castles.empty());
        EXPECT_EQ(session.Save(opened.castles, opened.targets), "");
    }
    SettingsSession session(path_);
    EXPECT_EQ(session.Open().failure, readInPart);
    EXPECT_EQ(FailureOf([&] { session.Save(Entries({"a"}), {}); }),
              "„" + path_ + "“ konnte nicht gelesen werden: E/A-Fehler 5. " + NotSaved(path_));
    EXPECT_EQ(fs::read_symlink(path_), "/proc/self/mem");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// The file read again at the close (a disk that failed for a moment): it is
// kept under a new name, the lists are saved, and the notice names the copy.
TEST_F(PosixSettingsFileTest, SessionKeepsTheFileItCouldNotReadBeforeSavingChanges) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", path_);
    SettingsSession session(path_);
    OpenedSettings opened = session.Open();
    ASSERT_NE(opened.failure, "");
    fs::remove(path_);
    WriteBytes(path_, FixtureFile());
    opened.castles.push_back("1:2:Neu:0:0:0");
    const std::string notice = session.Save(opened.castles, opened.targets);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    const std::string kept = (dir_ / names[1]).string();
    EXPECT_EQ(notice, UnreadVersionKeptNotice(path_, kept, kListsWords));
    EXPECT_EQ(ReadBytes(kept), FixtureFile());
    EXPECT_EQ(ReadBytes(path_), Format({"1:2:Neu:0:0:0"}, {}));
}

// Two files in one folder, both cut by a write in place that a kill stopped:
// each has its own journal, and the next start puts each one's own content back.
TEST_F(PosixSettingsFileTest, JournalsOfTwoFilesDoNotMeet) {
    const std::string plan = (dir_ / "qor-plan.ini").string();
    ASSERT_NE(JournalName(path_), JournalName(plan));
    for (const auto &[name, old] :
         {std::pair{path_, FixtureFile()}, std::pair{plan, std::string("plan=vorher\n")}}) {
        WriteBytes(name, "cut");
        const std::string journal = JournalName(name);
        MakeFolders(FolderOf(journal));
        WriteBytes(journal,
                   "qor journal 1\n" + AbsolutePath(name) + "\n0 0000000000000000\n" + old);
    }
    SettingsSession settings(path_);
    FileSession planFile(plan, kListsWords);
    struct Ignored : ContentReader {
        void Feed(std::string_view) override {}
    } ignored;
    const OpenedSettings opened = settings.Open();
    const FileOpening planOpened = planFile.Open(ignored);
    EXPECT_EQ(opened.notices, std::vector<std::string>{RecoveredNotice(path_)});
    EXPECT_EQ(planOpened.notices, std::vector<std::string>{RecoveredNotice(plan)});
    EXPECT_EQ(opened.castles.size(), 99u);
    EXPECT_EQ(ReadBytes(path_), FixtureFile());
    EXPECT_EQ(ReadBytes(plan), "plan=vorher\n");
    EXPECT_EQ(test::NamesIn(fs::path(state_.path()) / "qor"), std::vector<std::string>{});
}

TEST_F(PosixSettingsFileTest, TooManyOpenFilesFails) {
    WriteBytes(path_, "01=a\r\n");
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    Lists lists;
    // The failure is looked at only once descriptors are free again: the
    // sanitizers' checks of a call need some of their own.
    std::exception_ptr caught;
    try {
        LoadInto(path_, lists);
    } catch (...) {
        caught = std::current_exception();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const std::string message = FailureOf([&] {
        if (caught) std::rethrow_exception(caught);
    });
    EXPECT_EQ(message, "Zu viele geöffnete Dateien");
    EXPECT_TRUE(lists.castles.empty());
}

// Pipes and devices are never waited on, read endlessly or written into.
TEST_F(PosixSettingsFileTest, OnlyRegularFilesAreReadOrReplaced) {
    const std::string copyFailure =
        "„" + path_ + "“ konnte nicht gelesen werden: Dateizugriff verweigert. " + NotSaved(path_);
    const char *devices[] = {"/dev/zero", "/dev/full", "/dev/null"};
    for (const char *device : devices) {
        if (!fs::exists(device)) continue;
        fs::create_symlink(device, path_);
        Lists lists;
        EXPECT_EQ(FailureOf([&] { LoadInto(path_, lists); }), "Dateizugriff verweigert") << device;
        EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {}); }), "Dateizugriff verweigert")
            << device;
        EXPECT_EQ(FailureOf([&] { KeepUnreadFile(path_, kListsWords); }), copyFailure) << device;
        EXPECT_EQ(fs::read_symlink(path_), device);
        EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"}) << device;
        fs::remove(path_);
    }

    // A pipe without a writer: the open does not wait for one.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadInto(path_, lists); }), "Dateizugriff verweigert");
    EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    EXPECT_EQ(FailureOf([&] { KeepUnreadFile(path_, kListsWords); }), copyFailure);
    EXPECT_TRUE(fs::is_fifo(path_));
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
    EXPECT_TRUE(lists.castles.empty());
}

// The same as the window meets it: the start fails at once and says that the
// file stays as it is; the close writes nothing into it, with the lists
// unchanged or changed (no copy of it can be kept then), and says so.
TEST_F(PosixSettingsFileTest, SessionRefusesPipesAndDevices) {
    const std::string atStart = PartlyReadMessage(path_, "Dateizugriff verweigert", kListsWords);
    const std::string atClose =
        UnreadFileNotReadMessage(path_, "Dateizugriff verweigert", kListsWords);
    for (const char *device : {"", "/dev/zero", "/dev/full", "/dev/null"}) {
        const std::string what = *device ? device : "pipe";
        if (*device == 0) {
            ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
        } else if (fs::exists(device)) {
            fs::create_symlink(device, path_);
        } else {
            continue;
        }
        {
            SettingsSession session(path_);
            const OpenedSettings opened = session.Open();
            EXPECT_EQ(opened.failure, atStart) << what;
            EXPECT_TRUE(opened.castles.empty()) << what;
            EXPECT_EQ(session.Save(opened.castles, opened.targets), "") << what;
        }
        SettingsSession session(path_);
        EXPECT_EQ(session.Open().failure, atStart) << what;
        EXPECT_EQ(FailureOf([&] { session.Save(Entries({"a"}), {}); }), atClose) << what;
        EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"}) << what;
        if (*device == 0) {
            EXPECT_TRUE(fs::is_fifo(path_));
        } else {
            EXPECT_EQ(fs::read_symlink(path_), device);
        }
        fs::remove(path_);
    }
}

TEST_F(PosixSettingsFileTest, LinkIsFollowedAndKept) {
    fs::create_directory(dir_ / "data");
    WriteBytes(dir_ / "data" / "real.ini", "old");
    fs::create_symlink("data/real.ini", path_);
    SaveLists(path_, {"a"}, {});
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(dir_ / "data" / "real.ini"), Format({"a"}, {}));

    // A link whose file does not exist yet creates that file.
    fs::create_symlink("data/new.ini", dir_ / "second.ini");
    SaveLists((dir_ / "second.ini").string(), {}, {"1:2"});
    EXPECT_TRUE(fs::is_symlink(dir_ / "second.ini"));
    EXPECT_EQ(ReadBytes(dir_ / "data" / "new.ini"), Format({}, {"1:2"}));
}

// The failure message of saving lists while files may grow to limit bytes at
// most (a limit that holds for root too); "" when the save succeeds.
std::string SaveFailureWithSizeLimit(const std::string &path, const List &castles, rlim_t limit) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return "getrlimit failed";
    rlimit low = saved;
    low.rlim_cur = limit;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &low) != 0) return "setrlimit failed";
    const std::string message = FailureOf([&] { SaveLists(path, castles, {}); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    return message;
}

TEST_F(PosixSettingsFileTest, FailedWriteLeavesTheEarlierFileWhole) {
    // A file size limit makes the write fail part-way, even for root.
    const std::string earlier = FixtureFile();
    WriteBytes(path_, earlier);
    const List castles(200, std::string(100, 'c'));
    EXPECT_EQ(SaveFailureWithSizeLimit(path_, castles, 4096), "Zu wenig Speicherplatz");
    EXPECT_EQ(ReadBytes(path_), earlier);
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// Runs f as an ordinary user: directly when this process is one, in a child
// process with the user "nobody" when it runs as root. f's result is the
// child's exit status.
template <typename F>
void RunAsOrdinaryUser(F f) {
    if (::geteuid() != 0) {
        f();
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        f();
        ::_exit(::testing::Test::HasFailure() ? 91 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST_F(PosixSettingsFileTest, ReadOnlyFileIsAccessDenied) {
    WriteBytes(path_, "old");
    fs::permissions(path_, static_cast<fs::perms>(0444));
    fs::permissions(dir_, static_cast<fs::perms>(0777));
    RunAsOrdinaryUser([&] {
        EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    });
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// A folder that refuses new files: a writable qor.ini is written in place,
// anything else keeps failing as before.
TEST_F(PosixSettingsFileTest, ReadOnlyFolderWritesTheFileInPlace) {
    const std::string shorter = (dir_ / "shorter.ini").string();
    WriteBytes(path_, "old");
    WriteBytes(shorter, FixtureFile());
    WriteBytes(dir_ / "locked.ini", "locked");
    fs::permissions(path_, static_cast<fs::perms>(0666));
    fs::permissions(shorter, static_cast<fs::perms>(0666));
    fs::permissions(dir_ / "locked.ini", static_cast<fs::perms>(0444));
    fs::permissions(dir_, static_cast<fs::perms>(0555));
    RunAsOrdinaryUser([&] {
        EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {"1:2"}); }), "");
        // A shorter content leaves nothing of the longer one behind it.
        EXPECT_EQ(FailureOf([&] { SaveLists(shorter, {"b"}, {}); }), "");
        EXPECT_EQ(FailureOf([&] { SaveLists((dir_ / "locked.ini").string(), {"a"}, {}); }),
                  "Dateizugriff verweigert");
        EXPECT_EQ(FailureOf([&] { SaveLists((dir_ / "new.ini").string(), {"a"}, {}); }),
                  "Dateizugriff verweigert");
        // The copy after a failed load needs a new file, which the folder refuses.
        EXPECT_EQ(FailureOf([&] { KeepUnreadFile(path_, kListsWords); }),
                  "Von „" + path_ +
                      "“ konnte keine Sicherungskopie angelegt werden: Dateizugriff verweigert. " +
                      NotSaved(path_));
    });
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    EXPECT_EQ(ReadBytes(path_), Format({"a"}, {"1:2"}));
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0666));
    EXPECT_EQ(ReadBytes(shorter), Format({"b"}, {}));
    EXPECT_EQ(ReadBytes(dir_ / "locked.ini"), "locked");
    EXPECT_EQ(Names(), (std::vector<std::string>{"locked.ini", "qor.ini", "shorter.ini"}));
}

// A write in place that fails part of the way (here at a file size limit
// that the journal, the old content and a hash of each piece of the new one,
// stays under, and the 20 KB of the new content do not) writes the old bytes
// back: the file is never cut.
TEST_F(PosixSettingsFileTest, FailedWriteInPlaceKeepsTheOldBytes) {
    const std::string earlier = FixtureFile();
    WriteBytes(path_, earlier);
    fs::permissions(path_, static_cast<fs::perms>(0666));
    fs::permissions(dir_, static_cast<fs::perms>(0555));
    const List castles(200, std::string(100, 'c'));
    RunAsOrdinaryUser([&] {
        EXPECT_EQ(SaveFailureWithSizeLimit(path_, castles, earlier.size() + 2000),
                  "Zu wenig Speicherplatz");
    });
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    EXPECT_EQ(ReadBytes(path_), earlier);
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// The same for a leftover of another process that has ended, and one whose
// writer still runs (a child process that holds its new file).
TEST_F(PosixSettingsFileTest, LeftoverOfARunningProcessStays) {
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NewFile held(dir_.string(), ".qor.ini.tmp");
        held.Write("half a save");
        char byte = 1;
        if (::write(toParent[1], &byte, 1) != 1) ::_exit(1);
        if (::read(toChild[0], &byte, 1) != 1) ::_exit(1);  // until the parent is done
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
    SaveLists(path_, {}, {});
    EXPECT_EQ(Names().size(), 2u) << "the running writer's file stays";
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

TEST(PosixIoFailureMessage, ErrorTable) {
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "Datei nicht gefunden"},
        {ENAMETOOLONG, "Ungültiger Dateiname"},
        {ENOTDIR, "Ungültiger Dateiname"},
        {ELOOP, "Ungültiger Dateiname"},
        {EINVAL, "Ungültiger Dateiname"},
        {EMFILE, "Zu viele geöffnete Dateien"},
        {ENFILE, "Zu viele geöffnete Dateien"},
        {EACCES, "Dateizugriff verweigert"},
        {EPERM, "Dateizugriff verweigert"},
        {EISDIR, "Dateizugriff verweigert"},
        {EROFS, "Dateizugriff verweigert"},
        {ENOSPC, "Zu wenig Speicherplatz"},
        {EDQUOT, "Zu wenig Speicherplatz"},
        {EFBIG, "Zu wenig Speicherplatz"},
        {EIO, "E/A-Fehler 5"},
        {EBUSY, "E/A-Fehler " + std::to_string(EBUSY)},
    };
    for (const auto &[number, message] : cases) {
        EXPECT_EQ(IoFailureMessage(number), message) << number;
    }
}

TEST_F(PosixSettingsFileTest, SavingKeepsTheModeOfTheEarlierFile) {
    WriteBytes(path_, "old");
    fs::permissions(path_, static_cast<fs::perms>(0640));
    SaveLists(path_, {"a"}, {});
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(Load().castles, List{"a"});
}

// A POSIX system says the name is too long; Wine says there is no such file.
TEST_F(PosixSettingsFileTest, NameTooLongIsABadName) {
    const std::string longName = (dir_ / std::string(300, 'n')).string();
    EXPECT_EQ(FailureOf([&] { SaveLists(longName, {}, {}); }), "Ungültiger Dateiname");
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadInto(longName, lists); }), "Ungültiger Dateiname");
}

}  // namespace
}  // namespace qor
