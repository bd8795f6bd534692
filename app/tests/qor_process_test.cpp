// The real program, started in a folder of its own without a display
// (QT_QPA_PLATFORM=offscreen), ended by signals as a desktop session ends it.
// QOR_PROGRAM names the program; the build passes its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/tests/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a step may take at most before the test gives up on it. Only a
// bound against hanging: no step is expected to come close to it.
constexpr auto kPatience = 60s;

std::string ProgramPath() {
    const char *program = std::getenv("QOR_PROGRAM");
    return program != nullptr ? program : QOR_PROGRAM_DEFAULT;
}

void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls until done() holds or the patience runs out; tells which.
bool WaitUntil(const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class Running {
  public:
    explicit Running(const fs::path &folder) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const std::string program = ProgramPath();
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(121);
    }
    ~Running() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Whether the window has read its file: from then on it holds its folder open.
    bool HasStarted(const fs::path &folder) const {
        std::error_code error;
        for (const auto &fd :
             fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
            std::error_code ignored;
            if (fs::read_symlink(fd.path(), ignored) == folder) return true;
        }
        return false;
    }
    bool Ended() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    void Signal(int signalNumber) const { ::kill(pid_, signalNumber); }
    // Sends SIGTERM and waits for the end; sends it again while the program
    // stays (at a box), at most 30 times.
    bool EndWithSignals() {
        for (int round = 0; round < 30 && !Ended(); ++round) {
            Signal(SIGTERM);
            for (int i = 0; i < 100 && !Ended(); ++i) std::this_thread::sleep_for(20ms);
        }
        return Ended();
    }
    int status() const { return status_; }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

bool EndedBy(int status, int signalNumber) {
    return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber;
}
bool EndedNormally(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string kTwoCastles =
    "[Burgen]\r\n01=512:388:Nordburg:3:0:1\r\n02=1:2:Zweite:0:0:0\r\n\r\n[Recent]\r\n01=530:"
    "377\r\n";
const std::string kOtherCastle =
    "[Burgen]\r\n01=498:402:S\xFC"
    "dwacht:2:2:0\r\n\r\n[Recent]\r\n";

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "needs /proc";
        ASSERT_FALSE(folder_.path().empty());
        dir_ = fs::canonical(folder_.path());  // as /proc names the open folder
    }
    std::vector<std::string> Names() const { return qor::test::NamesIn(dir_); }
    qor::test::TemporaryFolder folder_{"qor-program-"};
    fs::path dir_;
};

// One signal closes the window as the user would: the lists are saved and
// leftovers of killed saves go.
TEST_F(ProgramTest, FirstSignalClosesTheWindowWhichSaves) {
    WriteBytes(dir_ / "qor.ini", kTwoCastles);
    WriteBytes(dir_ / ".qor.ini.tmp999999-1-1", std::string(1 << 20, 'x'));
    Running qor(dir_);
    ASSERT_TRUE(WaitUntil([&] { return qor.HasStarted(dir_) || qor.Ended(); }));
    ASSERT_FALSE(qor.Ended());
    qor.Signal(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return qor.Ended(); }));
    EXPECT_TRUE(EndedNormally(qor.status())) << qor.status();
    EXPECT_EQ(ReadBytes(dir_ / "qor.ini"), kTwoCastles);
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// A pipe named qor.ini: the start does not wait on it, and neither does the
// close; the failure box at the start does not keep the program from ending
// on the next signal. (What the boxes say and what stays of the pipe are the
// storage's and the window's tests.)
TEST_F(ProgramTest, PipeNeitherHangsNorIsWritten) {
    ASSERT_EQ(::mkfifo((dir_ / "qor.ini").c_str(), 0644), 0);
    Running qor(dir_);
    ASSERT_TRUE(WaitUntil([&] { return qor.HasStarted(dir_) || qor.Ended(); }))
        << "the start waits on the pipe";
    ASSERT_FALSE(qor.Ended());
    ASSERT_TRUE(qor.EndWithSignals()) << "the program still runs after 30 signals";
    EXPECT_TRUE(EndedBy(qor.status(), SIGTERM) || EndedNormally(qor.status())) << qor.status();
    EXPECT_TRUE(fs::is_fifo(dir_ / "qor.ini"));
}

// A box at close (here the failure of the save) is no reason to wait: the
// next signal ends the program.
TEST_F(ProgramTest, SecondSignalEndsTheProgramAtABox) {
    fs::create_directory(dir_ / "qor.ini");  // the save fails with a box
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        Running qor(dir_);
        ASSERT_TRUE(WaitUntil([&] { return qor.HasStarted(dir_) || qor.Ended(); }));
        qor.Signal(signalNumber);
        for (int round = 0; round < 30 && !qor.Ended(); ++round) {
            std::this_thread::sleep_for(200ms);
            qor.Signal(signalNumber);
        }
        ASSERT_TRUE(WaitUntil([&] { return qor.Ended(); })) << signalNumber;
        EXPECT_TRUE(EndedBy(qor.status(), signalNumber)) << qor.status();
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "qor.ini"));
}

// Two windows in one folder: neither the second one's warning nor the box of
// the first one's close, which kept the other version beside qor.ini, keeps
// a signal from ending them. (What is kept and what the boxes say are the
// storage's and the window's tests.)
TEST_F(ProgramTest, TwoWindowsKeepBothVersions) {
    WriteBytes(dir_ / "qor.ini", kTwoCastles);
    Running first(dir_);
    ASSERT_TRUE(WaitUntil([&] { return first.HasStarted(dir_) || first.Ended(); }));
    ASSERT_FALSE(first.Ended());

    // The second window reads another version, as if the first had been
    // changed and closed in the meantime.
    WriteBytes(dir_ / "other", kOtherCastle);
    fs::rename(dir_ / "other", dir_ / "qor.ini");
    Running second(dir_);
    ASSERT_TRUE(WaitUntil([&] { return second.HasStarted(dir_) || second.Ended(); }));
    // Its warning at the start is no box to wait for: one signal closes it all.
    second.Signal(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return second.Ended(); }));
    EXPECT_TRUE(EndedNormally(second.status())) << second.status();

    first.Signal(SIGTERM);
    // The first window saves, keeps the second one's version and says so in a
    // box, which the next signal ends.
    ASSERT_TRUE(WaitUntil([&] { return Names().size() == 2 || first.Ended(); }));
    ASSERT_TRUE(first.EndWithSignals());
    EXPECT_EQ(Names().size(), 2u);
}

}  // namespace
