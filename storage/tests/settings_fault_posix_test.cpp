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
#include <iterator>
#include <string>
#include <vector>

#include "storage/tests/settings_file_fixture.h"

namespace qor {
namespace {

using namespace settings_file_test;

struct Scenario {
    const char *name;
    bool change;        // the user changed the lists
    bool other;         // another window saved qor.ini meanwhile
    bool lockedFolder;  // the folder takes no new files: the file is written in place
};

// How the call fails: with an error number, or the process is killed before it.
struct Fault {
    const char *name;
    int error;
    bool kill;
};

const Fault kFaults[] = {
    {"ENOSPC", ENOSPC, false}, {"EIO", EIO, false},       {"EDQUOT", EDQUOT, false},
    {"EINTR", EINTR, false},   {"EACCES", EACCES, false}, {"kill -9", 0, true},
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

    // A fresh folder with the old qor.ini, an empty state folder.
    void Prepare(const Scenario &scenario) {
        fs::permissions(dir_, static_cast<fs::perms>(0755));
        for (const fs::path &folder : {files_, fs::path(state_), out_}) {
            std::error_code ignored;
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        WriteBytes(files_ / "qor.ini", old_);
        // Others may write: the runs in a locked folder are made as an ordinary user.
        fs::permissions(files_ / "qor.ini", static_cast<fs::perms>(0666));
        fs::permissions(state_, static_cast<fs::perms>(0777));
        fs::permissions(out_, static_cast<fs::perms>(0777));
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
            if (sticky) ::setenv("QOR_FAULT_STICKY", "1", 1);
            ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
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
        if (fault.error == EINTR) {
            // A call that a signal interrupted is made again: nothing fails.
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
    }
}

}  // namespace
}  // namespace qor
