// The real program, started in a folder of its own without a display
// (QT_QPA_PLATFORM=offscreen), ended by signals as a desktop session ends it;
// and on a virtual display of its own (Xvfb, driven by xdotool) that goes away.
// QOR_PROGRAM names the program; the build passes its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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

// The temporary folder that the program started in folder sees.
fs::path TemporaryFolderOf(const fs::path &folder) {
    return folder.string() + "-tmp";
}

class Running {
  public:
    explicit Running(const fs::path &folder) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A save that fails at the end keeps the lists in the temporary
        // folder: one beside the test's folder, not the system's.
        const fs::path temporary = TemporaryFolderOf(folder);
        std::error_code ignored;
        fs::create_directories(temporary, ignored);
        ::setenv("TMPDIR", temporary.c_str(), 1);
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
    void TearDown() override {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(TemporaryFolderOf(dir_), ignored);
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

// Three windows in one folder, each started on a version of its own, all
// sent SIGTERM at once (as a logout does): the saves come one after the
// other and each later one keeps the earlier file beside qor.ini, so every
// version's castle is still in a file. Several rounds, as the moment varies.
TEST_F(ProgramTest, WindowsEndedTogetherLoseNoCastle) {
    const std::vector<std::string> castles = {"Erstburg", "Zweitburg", "Drittburg"};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const std::string &name : Names()) fs::remove(dir_ / name);
        std::vector<std::unique_ptr<Running>> windows;
        for (const std::string &castle : castles) {
            WriteBytes(dir_ / "next",
                       "[Burgen]\r\n01=1:2:" + castle + ":0:0:0\r\n\r\n[Recent]\r\n");
            fs::rename(dir_ / "next", dir_ / "qor.ini");
            windows.push_back(std::make_unique<Running>(dir_));
            Running &window = *windows.back();
            ASSERT_TRUE(WaitUntil([&] { return window.HasStarted(dir_) || window.Ended(); }));
            ASSERT_FALSE(window.Ended());
        }
        for (const auto &window : windows) window->Signal(SIGTERM);
        // A second signal that comes before the first one's save ends the
        // program at once: the windows are given time to save first.
        const auto allEnded = [&] {
            return std::all_of(windows.begin(), windows.end(),
                               [](const auto &window) { return window->Ended(); });
        };
        for (int i = 0; i < 150 && !allEnded(); ++i) std::this_thread::sleep_for(20ms);
        for (const auto &window : windows) ASSERT_TRUE(window->EndWithSignals());
        std::string files;
        for (const std::string &name : Names()) files += ReadBytes(dir_ / name);
        for (const std::string &castle : castles) {
            EXPECT_NE(files.find(castle), std::string::npos) << castle << " is lost in\n" << files;
        }
    }
}

// ---- The display goes away ------------------------------------------------

// Whether a program is found on the PATH.
bool OnPath(const std::string &program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of its own (Xvfb), killed when the object goes unless killed before.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int numberPipe[2];
        if (::pipe(numberPipe) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(numberPipe[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            const std::string fd = std::to_string(numberPipe[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            ::_exit(121);
        }
        ::close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(numberPipe[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() { Kill(); }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", empty when the server did not start.
    const std::string &name() const { return name_; }
    // As a crash of the server: at once, without a word to its clients.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// The program on a display, with its standard error in a file.
class OnDisplay {
  public:
    // The environment's variables as given (an empty value unsets one);
    // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset unless given.
    OnDisplay(const fs::path &folder,
              const std::vector<std::pair<std::string, std::string>> &environment,
              const fs::path &errors) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
        for (const auto &[name, value] : environment) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // A save that fails at the end keeps the lists beside the test's folder.
        std::error_code ignored;
        fs::create_directories(TemporaryFolderOf(folder), ignored);
        ::setenv("TMPDIR", TemporaryFolderOf(folder).c_str(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(quiet, 1);
        ::dup2(errorFile, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        const std::string program = ProgramPath();
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(121);
    }
    ~OnDisplay() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OnDisplay(const OnDisplay &) = delete;
    OnDisplay &operator=(const OnDisplay &) = delete;

    pid_t pid() const { return pid_; }
    bool Ended() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    int status() const { return status_; }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// xdotool on the display; whether it succeeded, and what it wrote. Bounded by the patience.
bool XDoTool(const std::string &display, const std::string &arguments,
             std::string *output = nullptr) {
    const std::string command = "DISPLAY=" + display + " timeout " +
                                std::to_string(kPatience.count()) + " xdotool " + arguments +
                                " 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::string written;
    char buffer[256];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        written.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    if (output != nullptr) *output = written;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The visible windows of a process whose title is exactly title (xdotool's
// search ignores case, and a search that finds nothing may still end with
// status 0).
std::vector<std::string> WindowsTitled(const std::string &display, pid_t pid,
                                       const std::string &title) {
    std::string found;
    XDoTool(display,
            "search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "$'",
            &found);
    std::vector<std::string> windows;
    std::size_t start = 0;
    while (start < found.size()) {
        const std::size_t end = std::min(found.find('\n', start), found.size());
        const std::string id = found.substr(start, end - start);
        std::string name;
        if (!id.empty() && XDoTool(display, "getwindowname " + id, &name) && name == title + "\n") {
            windows.push_back(id);
        }
        start = end + 1;
    }
    return windows;
}

// The program's boxes are titled with its file name.
const std::string kBoxTitle = "qor";

// What happens before the display goes: the notice stays open; it is closed;
// qor.ini turns into a folder, so the save fails; the same, and an end signal
// closes the window, whose save shows its failure in a box.
enum class AtTheLoss { BoxOpen, BoxClosed, FileTurnedFolder, ClosedFailureShown };

struct DisplayLossCase {
    const char *name;
    AtTheLoss atTheLoss;
};

class DisplayLossTest : public ProgramTest,
                        public ::testing::WithParamInterface<DisplayLossCase> {};

// The display goes away while the lists hold a castle added since the start:
// the window saves them at once, as at its close, shows no box (there is no
// screen) and says on the standard error what became of them; the program
// ends with status 1. Keys alone change the lists, on the castles page:
// x 77, y 88, the name "Neu", "hinzufügen"; then, on the calculation page,
// Enter in the first time field without a timing option calls up a notice,
// which tells that every key before it was handled.
TEST_P(DisplayLossTest, ListsAreSavedAndTheProgramSaysSo) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const DisplayLossCase &row = GetParam();
    WriteBytes(dir_ / "qor.ini",
               "[Burgen]\r\n01=10:10:Heimat:2:1:0\r\n\r\n[Recent]\r\n01=512:390\r\n");
    const qor::test::TemporaryFolder errorsFolder{"qor-errors-"};
    const fs::path errors = errorsFolder.path() / "stderr";

    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    OnDisplay qor(dir_, {{"DISPLAY", display.name()}}, errors);
    const std::string window = "search --sync --onlyvisible --pid " + std::to_string(qor.pid());
    ASSERT_TRUE(XDoTool(display.name(), window + " --name '^qor ' windowfocus --sync"))
        << ReadBytes(errors);
    std::string keys = "ctrl+Tab Tab Tab 7 7 Tab 8 8 Tab ctrl+a N e u Tab space ctrl+Tab";
    for (int i = 0; i < 22; ++i) keys += " Tab";  // to the first time field
    ASSERT_TRUE(XDoTool(display.name(), "key --delay 20 " + keys + " Return"));
    std::vector<std::string> boxes;
    ASSERT_TRUE(WaitUntil([&] {
        boxes = WindowsTitled(display.name(), qor.pid(), kBoxTitle);
        return !boxes.empty();
    })) << "no notice came";
    if (row.atTheLoss == AtTheLoss::BoxClosed || row.atTheLoss == AtTheLoss::ClosedFailureShown) {
        ASSERT_TRUE(XDoTool(display.name(), "windowfocus --sync " + boxes[0] + " key Return"));
        ASSERT_TRUE(WaitUntil([&] {
            return WindowsTitled(display.name(), qor.pid(), kBoxTitle).empty();
        })) << "the notice stays";
    }
    const bool saveFails = row.atTheLoss == AtTheLoss::FileTurnedFolder ||
                           row.atTheLoss == AtTheLoss::ClosedFailureShown;
    if (saveFails) {
        fs::remove(dir_ / "qor.ini");
        fs::create_directory(dir_ / "qor.ini");
    }
    if (row.atTheLoss == AtTheLoss::ClosedFailureShown) {
        ::kill(qor.pid(), SIGTERM);
        ASSERT_TRUE(WaitUntil([&] {
            return !WindowsTitled(display.name(), qor.pid(), kBoxTitle).empty();
        })) << "the failure of the save at the close shows no box";
    }

    display.Kill();
    ASSERT_TRUE(WaitUntil([&] { return qor.Ended(); })) << "the program hangs";
    EXPECT_TRUE(WIFEXITED(qor.status()) && WEXITSTATUS(qor.status()) == 1) << qor.status();
    const std::string said = ReadBytes(errors);
    EXPECT_EQ(said.find("X11"), std::string::npos) << said;
    const std::string lost = "qor: Die Verbindung zur Anzeige ist abgebrochen";
    if (saveFails) {
        const std::string how = row.atTheLoss == AtTheLoss::FileTurnedFolder
                                    ? lost + ". "
                                    : lost + ", als das Fenster schon geschlossen wurde.\nqor: ";
        EXPECT_NE(said.find(how), std::string::npos) << said;
        EXPECT_NE(said.find("nicht gespeichert"), std::string::npos) << said;
        EXPECT_EQ(said.find("Listen wurden in"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_directory(dir_ / "qor.ini"));
    } else {
        EXPECT_NE(said.find(lost + "; die Listen wurden in „" + (dir_ / "qor.ini").string() +
                            "“ gespeichert.\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(ReadBytes(dir_ / "qor.ini"),
                  "[Burgen]\r\n01=10:10:Heimat:2:1:0\r\n02=77:88:Neu:0:0:0\r\n\r\n[Recent]\r\n01="
                  "512:390\r\n");
        EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
    }
}

INSTANTIATE_TEST_SUITE_P(, DisplayLossTest,
                         ::testing::Values(DisplayLossCase{"a notice open", AtTheLoss::BoxOpen},
                                           DisplayLossCase{"no box open", AtTheLoss::BoxClosed},
                                           DisplayLossCase{"the close's failure shown",
                                                           AtTheLoss::ClosedFailureShown},
                                           DisplayLossCase{"the file turned into a folder",
                                                           AtTheLoss::FileTurnedFolder}),
                         [](const auto &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

// The Wayland compositor goes away (weston without a screen of its own):
// the window saves as at its close. The file is written with line feeds
// only; the save writes CR LF, which shows that it ran.
TEST_F(ProgramTest, ListsAreSavedWhenTheWaylandCompositorGoes) {
    const fs::path plugin =
        "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so";
    if (!OnPath("weston") || !fs::exists(plugin)) {
        GTEST_SKIP() << "needs weston and Qt's Wayland platform (qt6-wayland)";
    }
    WriteBytes(dir_ / "qor.ini", "[Burgen]\n01=10:10:Heimat:2:1:0\n\n[Recent]\n01=512:390\n");
    const qor::test::TemporaryFolder aside{"qor-wayland-"};
    const fs::path runtime = aside.path() / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path errors = aside.path() / "stderr";

    const pid_t weston = ::fork();
    if (weston == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-qor",
                 "--idle-time=0", static_cast<char *>(nullptr));
        ::_exit(121);
    }
    ASSERT_GT(weston, 0);
    const auto endWeston = [weston] {
        ::kill(weston, SIGKILL);
        ::waitpid(weston, nullptr, 0);
    };
    if (!WaitUntil([&] { return fs::exists(runtime / "wayland-qor"); })) {
        endWeston();
        FAIL() << "weston did not start";
    }
    OnDisplay qor(dir_,
                  {{"WAYLAND_DISPLAY", "wayland-qor"},
                   {"QT_QPA_PLATFORM", "wayland"},
                   {"XDG_RUNTIME_DIR", runtime.string()}},
                  errors);
    const bool started = WaitUntil([&] {
        std::error_code error;
        for (const auto &fd :
             fs::directory_iterator("/proc/" + std::to_string(qor.pid()) + "/fd", error)) {
            std::error_code ignored;
            if (fs::read_symlink(fd.path(), ignored) == dir_) return true;
        }
        return qor.Ended();
    });
    std::this_thread::sleep_for(500ms);  // the window shows
    endWeston();
    ASSERT_TRUE(started && !qor.Ended()) << ReadBytes(errors);
    ASSERT_TRUE(WaitUntil([&] { return qor.Ended(); })) << "the program hangs";
    EXPECT_TRUE(WIFEXITED(qor.status()) && WEXITSTATUS(qor.status()) == 1) << qor.status();
    const std::string said = ReadBytes(errors);
    EXPECT_NE(said.find("qor: Die Verbindung zur Anzeige ist abgebrochen; die Listen wurden in „" +
                        (dir_ / "qor.ini").string() + "“ gespeichert.\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Wayland"), std::string::npos) << said;
    EXPECT_EQ(ReadBytes(dir_ / "qor.ini"),
              "[Burgen]\r\n01=10:10:Heimat:2:1:0\r\n\r\n[Recent]\r\n01=512:390\r\n");
}

}  // namespace
