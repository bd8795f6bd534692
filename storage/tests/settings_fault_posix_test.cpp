// Every system call on the settings file that the start and the close make,
// made to fail in turn with each error number, in a process of its own
// (settings_fault_driver with the fault library in front of the C library).
// After each run: qor.ini is the old file or the new one, every kept version
// is whole, a failure or a notice told the user what became of the lists, and
// the next start and close without faults leaves nothing behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/in_place_write.h"
#include "storage/tests/settings_file_fixture.h"
#include "storage/whole_read.h"

namespace qor {
namespace {

using namespace settings_file_test;

struct Scenario {
    const char *name;
    bool change;        // the user changed the lists
    bool other;         // another window saved qor.ini meanwhile
    bool lockedFolder;  // the folder takes no new files: the file is written in place
};

// How the call fails: with an error number, or the process is killed before
// it, or (a read) it reports the end of the file early. A fault made once
// that the program answers by making the call again (madeAgain) fails
// nothing.
struct Fault {
    const char *name;
    int error;
    bool kill;
    bool endOfFile = false;
    bool madeAgain = false;
};

const Fault kFaults[] = {
    {"ENOSPC", ENOSPC, false},
    {"EIO", EIO, false},
    {"EDQUOT", EDQUOT, false},
    {"EINTR", EINTR, false, false, true},
    {"EACCES", EACCES, false},
    {"kill -9", 0, true},
    {"read ends early", 0, false, true, true},
};

struct DriverRun {
    std::string told;  // what the user was told, one line each
    int status = -1;
};

class SettingsFaultTest : public SettingsFileTest {
  protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        state_ = (dir_ / "state").string();
        files_ = dir_ / "work";
        out_ = dir_ / "out";
        old_ = Format({"1:2:Erste:1:2:3", "3:4:Zweite:0:0:0"}, {"5:6", "7:8"});
        other_ = Format({"9:9:Andere:0:0:0"}, {});
        changed_ = Format({"1:2:Erste:1:2:3", "3:4:Zweite:0:0:0", "1:1:Neu:0:0:0"}, {"5:6", "7:8"});
        WriteBytes(dir_ / "other.ini", other_);
        // The runs in a locked folder are made as an ordinary user, who may
        // not reach the build folder (under /root, say): they run copies.
        fs::create_directories(dir_ / "bin");
        driver_ = dir_ / "bin" / fs::path(QOR_FAULT_DRIVER).filename();
        shim_ = dir_ / "bin" / fs::path(QOR_FAULT_SHIM).filename();
        fs::copy_file(QOR_FAULT_DRIVER, driver_);
        fs::copy_file(QOR_FAULT_SHIM, shim_);
        for (const fs::path &path : {dir_ / "bin", driver_, shim_}) {
            fs::permissions(path, static_cast<fs::perms>(0755));
        }
    }

    // A fresh folder with the old qor.ini, an empty state folder. With
    // sameFile, qor.ini stays the same file (a journal knows its number).
    void Prepare(const Scenario &scenario, bool sameFile = false) {
        fs::permissions(dir_, static_cast<fs::perms>(0755));
        for (const fs::path &folder : {files_, fs::path(state_), out_}) {
            std::error_code ignored;
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
            if (sameFile && folder == files_) {
                for (const auto &entry : fs::directory_iterator(folder)) {
                    if (entry.path().filename() != "qor.ini") fs::remove_all(entry.path());
                }
                continue;
            }
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        WriteBytes(files_ / "qor.ini", old_);
        // Others may write: the runs in a locked folder are made as an ordinary user.
        fs::permissions(files_ / "qor.ini", static_cast<fs::perms>(0666));
        fs::permissions(state_, static_cast<fs::perms>(0777));
        fs::permissions(out_, static_cast<fs::perms>(0777));
        // Where a save that cannot write qor.ini keeps the lists.
        fs::create_directories(out_ / "tmp");
        fs::permissions(out_ / "tmp", static_cast<fs::perms>(0777));
        fs::permissions(files_, static_cast<fs::perms>(scenario.lockedFolder ? 0555 : 0777));
        inode_ = fs::status(files_ / "qor.ini").type() == fs::file_type::regular
                     ? InodeOf(files_ / "qor.ini")
                     : 0;
    }

    static ino_t InodeOf(const fs::path &path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // Runs the driver in the folder: changes the lists or not, lets another
    // window save meanwhile or not; call number at fails as fault says (0: none).
    DriverRun Drive(const Scenario &scenario, bool change, bool other, long at, const Fault &fault,
                    bool sticky = false, const std::string &log = "") {
        const std::string told = (out_ / "told").string();
        fs::remove(told);
        const pid_t child = ::fork();
        if (child == 0) {
            if (scenario.lockedFolder && ::geteuid() == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
            }
            const int output = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (output < 0 || ::dup2(output, 1) < 0 || ::chdir(files_.c_str()) != 0) ::_exit(91);
            ::setenv("LD_PRELOAD", shim_.c_str(), 1);
            ::setenv("QOR_FAULT_FOLDERS", (files_.string() + ":" + state_).c_str(), 1);
            ::setenv("QOR_FAULT_AT", std::to_string(at).c_str(), 1);
            ::setenv("QOR_FAULT_ERRNO", std::to_string(fault.error).c_str(), 1);
            if (fault.kill) ::setenv("QOR_FAULT_KILL", "1", 1);
            if (fault.endOfFile) ::setenv("QOR_FAULT_EOF", "1", 1);
            if (sticky) ::setenv("QOR_FAULT_STICKY", "1", 1);
            ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
            ::setenv("TMPDIR", (out_ / "tmp").c_str(), 1);
            // The sanitizers' library wants to come first; the fault library does.
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
            if (!log.empty()) ::setenv("QOR_FAULT_LOG", log.c_str(), 1);
            const std::string otherFile = (dir_ / "other.ini").string();
            const char *what = change ? "change" : "keep";
            if (other) {
                ::execl(driver_.c_str(), driver_.c_str(), what, otherFile.c_str(),
                        static_cast<char *>(nullptr));
            } else {
                ::execl(driver_.c_str(), driver_.c_str(), what, static_cast<char *>(nullptr));
            }
            ::_exit(92);
        }
        DriverRun run;
        ::waitpid(child, &run.status, 0);
        run.told = ReadBytes(told);
        return run;
    }

    // How many calls the start and the close make without a fault.
    long CallsOf(const Scenario &scenario) {
        Prepare(scenario);
        const std::string log = (out_ / "calls").string();
        Drive(scenario, scenario.change, scenario.other, 0, kFaults[0], false, log);
        const std::string calls = ReadBytes(log);
        return static_cast<long>(std::count(calls.begin(), calls.end(), '\n'));
    }

    std::vector<std::string> NamesIn(const fs::path &folder) const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto &entry : fs::recursive_directory_iterator(folder, ignored)) {
            if (!entry.is_directory()) names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The checks after a run with a fault, and after the next one without.
    void Check(const Scenario &scenario, const Fault &fault, const DriverRun &run) {
        const std::string before = scenario.other ? other_ : old_;
        const std::string after = scenario.change ? changed_ : old_;
        if (fault.kill) {
            ASSERT_TRUE(WIFSIGNALED(run.status) || WIFEXITED(run.status)) << run.status;
        } else {
            ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                << "status " << run.status << "\n"
                << run.told;
        }
        const std::string now = ReadBytes(files_ / "qor.ini");
        const bool journal = !NamesIn(state_).empty();
        // After a failed start, changed lists are what it read and the change,
        // saved once the whole file is kept.
        bool oldKept = false;
        for (const std::string &name : NamesIn(files_)) {
            if (name.size() > 4 && name.substr(name.size() - 4) == ".bak") {
                oldKept = oldKept || ReadBytes(files_ / name) == before;
            }
        }
        const bool startFailed = run.told.find("start failure: ") != std::string::npos;
        const bool savedAfterFailedStart = scenario.change && startFailed && oldKept &&
                                           run.told.find("close notice: ") != std::string::npos;
        const bool cut = now != before && now != after && now != old_ && !savedAfterFailedStart;
        // A file cut while written in place has a journal for the next start.
        EXPECT_TRUE(!cut || (fault.kill && scenario.lockedFolder && journal))
            << "qor.ini is neither the old nor the new file:\n"
            << now;
        const bool failed = run.told.find("failure: ") != std::string::npos;
        if (fault.madeAgain) {
            // A call that a signal interrupted, a read that ended early, is
            // made again: nothing fails.
            EXPECT_FALSE(failed) << run.told;
            EXPECT_EQ(now, after);
        }
        if (!fault.kill && now != after && !savedAfterFailedStart) {
            EXPECT_TRUE(failed) << "the lists were not saved, and nobody said so";
        }
        if (!scenario.change && run.told.find("start failure: ") != std::string::npos) {
            EXPECT_EQ(now, old_) << "unchanged lists after a failed start are not written";
        }
        if (!scenario.lockedFolder && !scenario.other && now == after && now != old_) {
            EXPECT_NE(InodeOf(files_ / "qor.ini"), inode_)
                << "written in place in a folder that takes new files";
        }
        // Every kept version is whole, and the user was told its name.
        for (const std::string &name : NamesIn(files_)) {
            if (name == "qor.ini" || name.rfind(".qor.ini.tmp", 0) == 0) continue;
            ASSERT_EQ(name.substr(name.size() - 4), ".bak") << "a leftover: " << name;
            const std::string kept = ReadBytes(files_ / name);
            EXPECT_TRUE(kept == old_ || kept == other_) << name << " is not whole";
            if (!fault.kill) {
                EXPECT_NE(run.told.find(name), std::string::npos)
                    << name << " was kept without a word\n"
                    << run.told;
            }
        }

        // A copy of the lists that could not be saved is whole and named.
        for (const std::string &name : NamesIn(out_ / "tmp")) {
            if (name.rfind(".qor.ini.tmp", 0) == 0) continue;
            const std::string copy = ReadBytes(out_ / "tmp" / name);
            EXPECT_TRUE(copy == after || (startFailed && copy.find("1:1:Neu") != std::string::npos))
                << name << " is not whole";
            EXPECT_NE(run.told.find(name), std::string::npos) << name << " was kept without a word";
        }

        // The next start and close, without faults, put a cut file back and
        // leave nothing behind.
        const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
        EXPECT_EQ(next.told.find("failure"), std::string::npos) << next.told;
        if (cut) {
            EXPECT_NE(next.told.find("war unvollständig"), std::string::npos) << next.told;
            EXPECT_EQ(ReadBytes(files_ / "qor.ini"), old_);
        } else {
            EXPECT_EQ(ReadBytes(files_ / "qor.ini"), now);
        }
        for (const std::string &name : NamesIn(files_)) {
            EXPECT_TRUE(name == "qor.ini" || name.substr(name.size() - 4) == ".bak")
                << "a leftover: " << name;
        }
        EXPECT_EQ(NamesIn(state_), std::vector<std::string>{})
            << "a journal or its leftover stayed";
    }

    // Starts the driver in the folder as Drive does, with the extra variables
    // in environment, without waiting for it; its output goes to told.
    pid_t Spawn(const Scenario &scenario, const std::string &told,
                const std::vector<std::pair<std::string, std::string>> &environment) {
        const pid_t child = ::fork();
        if (child != 0) return child;
        if (scenario.lockedFolder && ::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        }
        const int output = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (output < 0 || ::dup2(output, 1) < 0 || ::chdir(files_.c_str()) != 0) ::_exit(91);
        ::setenv("LD_PRELOAD", shim_.c_str(), 1);
        ::setenv("QOR_FAULT_FOLDERS", (files_.string() + ":" + state_).c_str(), 1);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        ::setenv("TMPDIR", (out_ / "tmp").c_str(), 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        // An empty value takes the variable away.
        for (const auto &[name, value] : environment) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        ::execl(driver_.c_str(), driver_.c_str(), scenario.change ? "change" : "keep",
                static_cast<char *>(nullptr));
        ::_exit(92);
    }

    // A journal made for a write in place of the changed lists, the process
    // killed before it wrote into qor.ini, and qor.ini then cut in place as
    // such a write leaves it (CutContent). Whether that worked.
    bool MakeJournalOfACutWrite(const Scenario &scenario) {
        const long calls = CallsOf(scenario);
        for (long at = 1; at <= calls; ++at) {
            Prepare(scenario);
            Drive(scenario, true, false, at, kFaults[5]);
            const std::vector<std::string> names = NamesIn(state_);
            if (names.size() == 1 && names[0].rfind("journal-", 0) == 0 &&
                ReadBytes(files_ / "qor.ini") == old_) {
                std::ofstream(files_ / "qor.ini", std::ios::binary | std::ios::trunc)
                    << CutContent();
                return true;
            }
        }
        return false;
    }
    // qor.ini cut in place (the same file): its second castle gone.
    std::string CutContent() const { return old_.substr(0, old_.find("3:4:Zweite")); }

    fs::path driver_;
    fs::path shim_;
    std::string state_;
    fs::path files_;
    fs::path out_;
    std::string old_;
    std::string other_;
    std::string changed_;
    ino_t inode_ = 0;
};

const Scenario kScenarios[] = {
    {"changed lists", true, false, false},
    {"unchanged lists", false, false, false},
    {"another window saved meanwhile", true, true, false},
    {"folder that takes no new files", true, false, true},
};

TEST_F(SettingsFaultTest, EveryCallFailsInTurnAndNothingIsLost) {
    for (const Scenario &scenario : kScenarios) {
        const long calls = CallsOf(scenario);
        ASSERT_GT(calls, 5) << scenario.name << ": the fault library counts no calls";
        // The figures to compare from build to build.
        std::printf("fault matrix: %s: %ld calls, %ld runs\n", scenario.name, calls,
                    calls * static_cast<long>(std::size(kFaults)));
        for (const Fault &fault : kFaults) {
            for (long at = 1; at <= calls; ++at) {
                SCOPED_TRACE(std::string(scenario.name) + ", call " + std::to_string(at) + ": " +
                             fault.name);
                Prepare(scenario);
                Check(scenario, fault, Drive(scenario, scenario.change, scenario.other, at, fault));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// A disk that fails for good from some call on: the write in place cannot
// even put the old bytes back, and the journal does at the next start.
TEST_F(SettingsFaultTest, DiskThatStaysBrokenLosesNothing) {
    const Scenario &scenario = kScenarios[3];
    const long calls = CallsOf(scenario);
    std::printf("fault matrix: a disk that stays broken: %ld calls\n", calls);
    const Fault fault{"EIO from here on", EIO, false};
    int wholeButCalledCut = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("calls from " + std::to_string(at) + " on fail");
        Prepare(scenario);
        const DriverRun run = Drive(scenario, true, false, at, fault, true);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.told;
        const std::string now = ReadBytes(files_ / "qor.ini");
        if (now != old_ && now != changed_) {
            EXPECT_NE(run.told.find("zurückgeschrieben"), std::string::npos) << run.told;
            const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
            EXPECT_NE(next.told.find("war unvollständig"), std::string::npos) << next.told;
            EXPECT_EQ(ReadBytes(files_ / "qor.ini"), old_);
        } else if (now == old_) {
            EXPECT_NE(run.told.find("failure: "), std::string::npos) << run.told;
        }
        // A file that the message called possibly cut but that holds the old
        // or the new lists whole stays as it is, as the message says.
        if ((now == old_ || now == changed_) &&
            run.told.find("womöglich unvollständig") != std::string::npos) {
            EXPECT_NE(run.told.find("sonst bleibt die Datei, wie sie ist"), std::string::npos)
                << run.told;
            const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
            EXPECT_EQ(next.told.find("war unvollständig"), std::string::npos) << next.told;
            EXPECT_EQ(ReadBytes(files_ / "qor.ini"), now);
            ++wholeButCalledCut;
        }
    }
    // The last flush failed after the new lists were written (seen with an
    // in-place save): such runs are part of the matrix.
    EXPECT_GT(wholeButCalledCut, 0);
}

// Reads that end early from some call on (a file system that reports the end
// of the file before the size it gave): the start says that it read the
// lists only in part, nothing is written over the file unless the lists
// change, and then only after a whole copy; a version of another window that
// cannot be read whole is not claimed as kept.
TEST_F(SettingsFaultTest, ReadsThatEndEarlyLoseNothing) {
    const Fault fault{"reads end early from here on", 0, false, true};
    for (const Scenario &scenario : kScenarios) {
        const long calls = CallsOf(scenario);
        std::printf("fault matrix: %s, reads that end early: %ld calls\n", scenario.name, calls);
        for (long at = 1; at <= calls; ++at) {
            SCOPED_TRACE(std::string(scenario.name) + ", reads end early from call " +
                         std::to_string(at) + " on");
            Prepare(scenario);
            Check(scenario, fault,
                  Drive(scenario, scenario.change, scenario.other, at, fault, true));
            if (HasFatalFailure()) return;
        }
    }
}

// Windows on one folder that close at the same moment (a logout ends them
// all), each with a castle of its own, on a slow disk: the saves come one
// after the other, and each later one keeps the earlier one's file beside
// qor.ini and says so. No castle is lost.
TEST_F(SettingsFaultTest, WindowsThatCloseTogetherKeepEveryCastle) {
    struct Case {
        const char *name;
        int windows;
        bool lockedFolder;
    };
    const Case cases[] = {
        {"two windows", 2, false},
        {"three windows", 3, false},
        {"three windows, a folder that takes no new files", 3, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const Scenario scenario{test.name, true, false, test.lockedFolder};
        Prepare(scenario);
        const std::string go = (out_ / "go").string();
        std::vector<pid_t> children;
        std::vector<std::string> told;
        for (int window = 1; window <= test.windows; ++window) {
            told.push_back((out_ / ("told-" + std::to_string(window))).string());
            children.push_back(
                Spawn(scenario, told.back(),
                      {{"QOR_DRIVER_CASTLE", "1:1:Fenster" + std::to_string(window) + ":0:0:0"},
                       {"QOR_DRIVER_GO", go},
                       {"QOR_FAULT_SLOW_FSYNC", "300"}}));
        }
        // Every window has read qor.ini before any closes.
        for (const std::string &name : told) {
            for (int wait = 0; wait < 20000 && ReadBytes(name).find("opened") == std::string::npos;
                 ++wait) {
                ::usleep(1000);
            }
            ASSERT_NE(ReadBytes(name).find("opened"), std::string::npos) << name;
        }
        WriteBytes(go, "");
        std::string allTold;
        for (std::size_t i = 0; i < children.size(); ++i) {
            int status = -1;
            ::waitpid(children[i], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            allTold += ReadBytes(told[i]);
        }
        std::string files = ReadBytes(files_ / "qor.ini");
        int kept = 0;
        for (const std::string &name : NamesIn(files_)) {
            if (name == "qor.ini") continue;
            ASSERT_EQ(name.substr(name.size() - 4), ".bak") << "a leftover: " << name;
            ++kept;
            files += ReadBytes(files_ / name);
            EXPECT_NE(allTold.find(name), std::string::npos) << name << " was kept without a word\n"
                                                             << allTold;
        }
        for (int window = 1; window <= test.windows; ++window) {
            const std::string castle = "Fenster" + std::to_string(window);
            const std::string &said = ReadBytes(told[static_cast<std::size_t>(window - 1)]);
            // Where no copy can be made, a window that finds another one's
            // save refuses to overwrite it and says so.
            const bool refused =
                test.lockedFolder && said.find("close failure: ") != std::string::npos;
            EXPECT_TRUE(files.find(castle) != std::string::npos || refused)
                << castle << " is lost\n"
                << allTold;
        }
        if (!test.lockedFolder) {
            EXPECT_EQ(kept, test.windows - 1) << allTold;
            EXPECT_EQ(allTold.find("failure"), std::string::npos) << allTold;
        }
        EXPECT_EQ(NamesIn(state_), std::vector<std::string>{}) << "a journal stayed";
    }
}

// A folder that takes no new files and no usable state folder for the
// journal: qor.ini is not written in place, it stays whole, and the close
// says so and names the copy of the lists in the temporary folder.
TEST_F(SettingsFaultTest, NoJournalNoWriteInPlace) {
    const fs::path readOnly = dir_ / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, static_cast<fs::perms>(0555));
    WriteBytes(dir_ / "a-file", "");
    const struct {
        const char *name;
        std::string state;  // XDG_STATE_HOME; "" takes it away
        std::string home;   // HOME; "" takes it away
    } cases[] = {
        {"state folder not writable", readOnly.string(), ""},
        {"state folder missing and not creatable", (readOnly / "a" / "b").string(), ""},
        {"state folder is a file", (dir_ / "a-file").string(), ""},
        {"neither XDG_STATE_HOME nor HOME", "", ""},
        {"both relative", "state", "home"},
    };
    const Scenario scenario{"no journal", true, false, true};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(scenario);
        const std::string told = (out_ / "told").string();
        const pid_t child = Spawn(scenario, told, {{"XDG_STATE_HOME", c.state}, {"HOME", c.home}});
        int status = -1;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string said = ReadBytes(told);
        EXPECT_EQ(ReadBytes(files_ / "qor.ini"), old_) << "written in place without a journal";
        EXPECT_NE(said.find("close failure: "), std::string::npos) << said;
        EXPECT_NE(said.find("ohne Journal"), std::string::npos) << said;
        const std::vector<std::string> copies = NamesIn(out_ / "tmp");
        ASSERT_EQ(copies.size(), 1u) << said;
        EXPECT_EQ(ReadBytes(out_ / "tmp" / copies[0]), changed_);
        EXPECT_NE(said.find((out_ / "tmp" / copies[0]).string()), std::string::npos) << said;
    }
}

// A write in place cut short leaves a journal; at the next start the journal
// (or the file) cannot be read once, at every call in turn. That start says
// the file may be incomplete and neither overwrites nor removes the journal;
// a later start puts the old file back. qor.ini ends as the old file or the
// old one with the change, never as the cut one.
TEST_F(SettingsFaultTest, UnreadableJournalIsKeptForTheNextStart) {
    const Scenario scenario{"cut write in place", true, false, true};
    ASSERT_TRUE(MakeJournalOfACutWrite(scenario));
    const std::string cut = CutContent();
    const fs::path kept = dir_ / "kept-state";
    fs::remove_all(kept);
    fs::copy(state_, kept, fs::copy_options::recursive);
    const auto restore = [&] {
        Prepare(scenario, true);
        fs::remove_all(state_);
        fs::copy(kept, state_, fs::copy_options::recursive);
        if (::geteuid() == 0) {
            for (const auto &entry : fs::recursive_directory_iterator(state_)) {
                ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
            }
        }
        std::ofstream(files_ / "qor.ini", std::ios::binary | std::ios::trunc) << cut;
    };
    restore();
    const std::string log = (out_ / "calls").string();
    Drive(scenario, true, false, 0, kFaults[0], false, log);
    const std::string logged = ReadBytes(log);
    const long startCalls = static_cast<long>(std::count(logged.begin(), logged.end(), '\n'));
    std::printf("fault matrix: an unreadable journal: %ld calls\n", startCalls);
    const Fault fault{"EIO", EIO, false};
    int warned = 0;
    for (long at = 1; at <= startCalls; ++at) {
        SCOPED_TRACE("EIO at call " + std::to_string(at));
        restore();
        const DriverRun run = Drive(scenario, true, false, at, fault);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.told;
        if (run.told.find("womöglich unvollständig") != std::string::npos) {
            ++warned;
            EXPECT_EQ(ReadBytes(files_ / "qor.ini"), cut) << run.told;
            EXPECT_FALSE(NamesIn(state_).empty()) << "the journal went\n" << run.told;
        }
        const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
        const std::string now = ReadBytes(files_ / "qor.ini");
        EXPECT_TRUE(now == old_ || now == changed_) << run.told << next.told << now;
        EXPECT_EQ(NamesIn(state_), std::vector<std::string>{}) << next.told;
    }
    EXPECT_GT(warned, 0) << "no fault hit the journal";
}

// A journal is put back only over the cut write it belongs to: after a
// start with another state folder (which did not see the journal) saved the
// file whole, a start with the first one leaves that save alone and the
// journal goes, without a word. A journal of the first form, which holds no
// more than a hash of the new content, is still put back over a cut file.
TEST_F(SettingsFaultTest, JournalIsOnlyPutBackOverTheWriteItBelongsTo) {
    const Scenario scenario{"cut write in place", true, false, true};
    {
        SCOPED_TRACE("saved whole since");
        ASSERT_TRUE(MakeJournalOfACutWrite(scenario));
        const fs::path otherState = dir_ / "other-state";
        fs::remove_all(otherState);
        fs::create_directories(otherState);
        fs::permissions(otherState, static_cast<fs::perms>(0777));
        const std::string told = (out_ / "told-later").string();
        int status = -1;
        ::waitpid(Spawn(scenario, told,
                        {{"XDG_STATE_HOME", otherState.string()},
                         {"QOR_DRIVER_CASTLE", "1:1:Spaeter:0:0:0"}}),
                  &status, 0);
        const std::string saved = ReadBytes(files_ / "qor.ini");
        ASSERT_NE(saved.find("Spaeter"), std::string::npos) << ReadBytes(told);
        const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
        EXPECT_EQ(next.told, "") << "a word about a journal that was not put back";
        EXPECT_EQ(ReadBytes(files_ / "qor.ini"), saved) << "a later save rolled back";
        EXPECT_EQ(NamesIn(state_), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a journal of the first form");
        Prepare(scenario);
        const std::string target = (files_ / "qor.ini").string();
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        const fs::path journal = JournalName(target);
        ::unsetenv("XDG_STATE_HOME");
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(HashOf(changed_)));
        fs::create_directories(journal.parent_path());
        WriteBytes(journal, "qor journal 1\n" + target + "\n" + std::to_string(changed_.size()) +
                                " " + hash + "\n" + old_);
        if (::geteuid() == 0) {
            for (const fs::path &path : {journal.parent_path(), journal}) {
                ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            }
        }
        std::ofstream(files_ / "qor.ini", std::ios::binary | std::ios::trunc) << CutContent();
        const DriverRun next = Drive(scenario, false, false, 0, kFaults[0]);
        EXPECT_NE(next.told.find("war unvollständig"), std::string::npos) << next.told;
        EXPECT_EQ(ReadBytes(files_ / "qor.ini"), old_);
        EXPECT_EQ(NamesIn(state_), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qor
