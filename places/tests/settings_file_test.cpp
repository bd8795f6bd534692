/*
 * Checks how a two-section list file is parsed from bytes, formatted back, loaded, saved and
 * backed up. The parse and format tests work in memory; the others put real files, links, pipes
 * and permissions into a fresh temporary directory per test. Parsed entries arrive through
 * callbacks that fill two lists, which the tests compare with literals or feed back into a save.
 * Failures are compared by their exact German message, and after a save the directory is often
 * listed as well, so a stray temporary file or copy fails the test. Some tests change process-wide
 * state such as resource limits or signal handling and must put it back before they check results.
 */
#include "places/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/failure.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using List = std::vector<std::string>;

// Collects what a parse delivers, in the order of delivery, one list per section.
struct Lists {
    List castles;
    List targets;
};

// Both callbacks hold a reference to lists, so the Lists object must outlive the sink. Entries are
// appended: a second load into the same object adds to what is there.
SettingsSink SinkInto(Lists &lists) {
    return {[&lists](std::string e) { lists.castles.push_back(std::move(e)); },
            [&lists](std::string e) { lists.targets.push_back(std::move(e)); }};
}

Lists Parse(std::string_view bytes) {
    Lists lists;
    ParseSettings(bytes, SinkInto(lists));
    return lists;
}

// Binary mode keeps CR LF and LF as given. The ASSERT returns from this helper alone; the calling
// test runs on with the failure recorded.
void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened also gives "", so a comparison with "" does not show that the file
// exists.
std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pads to at least two digits: 7 gives "07", and 100 would give "100".
std::string TwoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// The failure message of f, or "" when it does not fail.
template <typename F>
std::string FailureOf(F f) {
    try {
        // Just Failure is caught here. Another exception type escapes to GoogleTest and fails the
        // test there, so it cannot pass for "no failure".
        f();
    } catch (const Failure &failure) {
        return failure.what();
    }
    return "";
}

// Closes each backup message. It has no final full stop, so expected texts end with it exactly.
const std::string kNotSaved = "Die Listen wurden nicht gespeichert, die Datei bleibt unverändert";

// GoogleTest builds a new fixture object for each test, so each starts with an empty directory and
// no qor.ini.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the name must be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/qor-settings-XXXXXX";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty dir_.
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        path_ = (dir_ / "qor.ini").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // Tests may take the write right from the directory, and its entries could then not be
        // deleted by an ordinary user. The error_code overloads keep a failed cleanup from
        // throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    // The names in the directory, so a test sees leftovers of a failed save.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order. Sorting lets tests compare with literal lists,
        // and puts "qor.ini" before a longer name such as "qor.ini.bak".
        std::sort(names.begin(), names.end());
        return names;
    }
    // The argument is the expected return value of LoadSettings: true when a file was there, false
    // when there was none. A Failure passes through to the caller.
    Lists Load(bool expectExisted = true) {
        Lists lists;
        EXPECT_EQ(LoadSettings(path_, SinkInto(lists)), expectExisted);
        return lists;
    }

    fs::path dir_;
    std::string path_;
};

// --- Reading ---------------------------------------------------------------

struct ParseCase {
    const char *what;
    // A std::string and not a char pointer, because some rows contain NUL bytes.
    std::string bytes;
    List castles;
    List targets;
};

// Sections: entries count as castles until a line equal to "[Recent]" appears, and as targets from
// then on. Different case or a trailing blank does not match, and a later "[Burgen]" does not
// switch back. CRs are dropped before the comparison, so a head with a CR inside still matches.
TEST(ParseSettings, LinesSectionsAndEntries) {
    using namespace std::string_literals;
    // A line is an entry when it starts with a digit. The text begins after the run of digits and
    // one more character, but at least three characters in: "1=5:5" gives ":5", "12x34" gives
    // "34", "1234=e=f" gives "e=f". Ctrl-Z ends the input at a line start and is plain text
    // elsewhere. Literals are split after an escape where the next character would otherwise be
    // read as part of it, and the s suffix keeps the text behind a NUL.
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
        // EXPECT lets the loop go on after a mismatch, so the row's name is needed to tell which
        // one failed.
        EXPECT_EQ(lists.castles, c.castles) << c.what;
        EXPECT_EQ(lists.targets, c.targets) << c.what;
    }
}

TEST(ParseSettings, EmptyReceiversAreSkipped) {
    SettingsSink sink;  // neither receiver set
    // Nothing is compared here: the call passes by returning without an exception.
    ParseSettings("01=a\r\n[Recent]\r\n01=b\r\n", sink);
    List castles;
    sink.castle = [&castles](std::string e) { castles.push_back(std::move(e)); };
    ParseSettings("01=a\r\n[Recent]\r\n01=b\r\n", sink);
    // The "b" after [Recent] belongs to the unset receiver. It must be dropped and not handed to
    // the castle receiver.
    EXPECT_EQ(castles, List{"a"});
}

TEST(ParseSettings, HugeInputIsReadWholeAndFast) {
    // A 10 MB line and 100,000 entries: whole entries, no quadratic work.
    std::string bytes = "01=" + std::string(10'000'000, 'x') + "\r\n";
    // Line i holds entry "e" plus i, so the list index is i - 1. The long first line takes number
    // 1.
    for (int i = 2; i <= 100'000; ++i)
        bytes += std::to_string(i) + "=e" + std::to_string(i) + "\r\n";
    const auto start = std::chrono::steady_clock::now();
    const Lists lists = Parse(bytes);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(lists.castles.size(), 100'000u);
    EXPECT_EQ(lists.castles[0].size(), 10'000'000u);
    // Index 99 is the line "100=e100", the first whose number has three digits.
    EXPECT_EQ(lists.castles[99], "e100");
    EXPECT_EQ(lists.castles.back(), "e100000");
    // A loose bound for slow machines. Work quadratic in the 10 MB line would need about 10^14
    // steps and miss it by far.
    EXPECT_LT(seconds.count(), 10.0);
}

TEST(ParseSettings, BinaryGarbageLoadsAndSurvivesASaveAndReload) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(1 << 20, '\0');
    for (char &b : bytes) {
        // The low four bits choose the case and the bits from 8 upwards supply the byte, so the
        // choice does not restrict which byte values appear.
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
    // Guarantees one known entry in front, whatever the random bytes begin with; a Ctrl-Z there
    // would otherwise end the input at once.
    bytes.insert(0, "01=first\n");
    const Lists lists = Parse(bytes);
    ASSERT_FALSE(lists.castles.empty());
    EXPECT_EQ(lists.castles[0], "first");
    // An entry holds no CR or LF after parsing, so it fits on one line again. The round trip also
    // shows that bytes turned into UTF-8 come back as the same single bytes.
    const Lists again = Parse(FormatSettings(lists.castles, lists.targets));
    EXPECT_EQ(again.castles, lists.castles);
    EXPECT_EQ(again.targets, lists.targets);
}

// --- Writing ---------------------------------------------------------------

TEST(FormatSettings, Layout) {
    // Empty lists still produce both heads and the blank line between them.
    EXPECT_EQ(FormatSettings({}, {}), "[Burgen]\r\n\r\n[Recent]\r\n");
    // The ü takes two bytes in UTF-8 and one, FC, in the file. The expected literal is split
    // behind it because the "d" that follows is a hex digit and would join the escape.
    EXPECT_EQ(FormatSettings({"512:388:Nordburg:3:0:1", "498:402:Südwacht:2:2:0"}, {"530:377"}),
              "[Burgen]\r\n"
              "01=512:388:Nordburg:3:0:1\r\n"
              "02=498:402:S\xFC"
              "dwacht:2:2:0\r\n"
              "\r\n"
              "[Recent]\r\n"
              "01=530:377\r\n");
    EXPECT_EQ(FormatSettings({}, {"1:1"}), "[Burgen]\r\n\r\n[Recent]\r\n01=1:1\r\n");
    // Ω has no place in Windows-1252 and is written as "?", while € becomes the byte 80. An empty
    // entry keeps its numbered line.
    EXPECT_EQ(FormatSettings({"", "Ω€"}, {}), "[Burgen]\r\n01=\r\n02=?\x80\r\n\r\n[Recent]\r\n");
}

TEST(FormatSettings, Numbering) {
    List entries;
    for (int i = 1; i <= 101; ++i) entries.push_back("e");
    const std::string text = FormatSettings(entries, entries);
    // The leading line feed ties a match to a line start and the trailing CR to the line end. The
    // last pattern shows that numbering starts again at 01 in the second section.
    for (const char *line : {"\n01=e\r", "\n09=e\r", "\n10=e\r", "\n99=e\r", "\n100=e\r",
                             "\n101=e\r", "[Recent]\r\n01=e\r"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Numbers are padded to two digits and not beyond: neither "1=" nor "010=" may start a line.
    EXPECT_EQ(text.find("\n1=e"), std::string::npos);
    EXPECT_EQ(text.find("\n010=e"), std::string::npos);
}

std::string FixtureFile() {
    // 99 castles and 10 targets as this program writes them, umlauts as single bytes.
    std::string bytes = "[Burgen]\r\n";
    // For i = 1 the line is "01=7:999:Burg äöüßÄÖÜ 1:1::1", with the umlauts as single bytes. For
    // i = 3 the last field is empty, because 3 % 3 is 0, so the line ends in "3:3::".
    for (int i = 1; i <= 99; ++i) {
        bytes += TwoDigits(i) + "=" + std::to_string(i * 7) + ":" + std::to_string(1000 - i) +
                 ":Burg \xE4\xF6\xFC\xDF\xC4\xD6\xDC " + std::to_string(i) + ":" +
                 std::to_string(i % 10) + "::" + (i % 3 ? "1" : "") + "\r\n";
    }
    bytes += "\r\n[Recent]\r\n";
    for (int i = 1; i <= 10; ++i) {
        bytes += TwoDigits(i) + "=" + std::to_string(500 + i) + ":" + TwoDigits(i) + "\r\n";
    }
    return bytes;
}

TEST_F(SettingsFileTest, FileWrittenByThisProgramRoundTripsByteForByte) {
    const std::string original = FixtureFile();
    // The fixture is built by hand and not by FormatSettings, so a mistake that parser and
    // formatter share would still show.
    WriteBytes(path_, original);
    const Lists lists = Load();
    ASSERT_EQ(lists.castles.size(), 99u);
    ASSERT_EQ(lists.targets.size(), 10u);
    EXPECT_EQ(lists.castles[0], "7:999:Burg äöüßÄÖÜ 1:1::1");
    EXPECT_EQ(lists.targets[9], "510:10");

    SaveSettings(path_, lists.castles, lists.targets);
    EXPECT_EQ(ReadBytes(path_), original);
    // Neither a temporary file nor a kept copy may remain beside qor.ini.
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

TEST_F(SettingsFileTest, LongListsSurviveSaveAndReload) {
    List castles, targets;
    // 150 entries cross from two-digit to three-digit numbers in both sections.
    for (int i = 1; i <= 150; ++i) {
        castles.push_back(std::to_string(i) + ":" + std::to_string(i) + ":Burg " +
                          std::to_string(i) + ":1:2:3");
        targets.push_back(std::to_string(i) + ":" + std::to_string(2 * i));
    }
    // Entries that could be confused with the number in front. Index 120 is written as
    // "121==starts:with:=", and one "=" is removed on loading. Index 121 is written as
    // "122=123=digits", where the digit run must stop at the first "=".
    castles[120] = "=starts:with:=";
    castles[121] = "123=digits";
    SaveSettings(path_, castles, targets);
    const Lists lists = Load();
    EXPECT_EQ(lists.castles, castles);
    EXPECT_EQ(lists.targets, targets);
}

TEST_F(SettingsFileTest, EmptyListsWriteThreeLinesAndMakeNewFilesReadable) {
    SaveSettings(path_, {}, {});
    EXPECT_EQ(ReadBytes(path_), "[Burgen]\r\n\r\n[Recent]\r\n");
    // The mask can be read through umask only by setting it, so it is set to 0 and restored at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets the rights an ordinary create would give: with a mask of 022 this is 0644.
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0666 & ~mask));
    const Lists lists = Load();
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

TEST_F(SettingsFileTest, SavingKeepsTheModeOfTheEarlierFile) {
    WriteBytes(path_, "old");
    // An unusual mode, so that a file created afresh with default rights would most likely be
    // noticed.
    fs::permissions(path_, static_cast<fs::perms>(0640));
    SaveSettings(path_, {"a"}, {});
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(Load().castles, List{"a"});
}

// --- Files that are not there, or cannot be read ----------------------------

TEST_F(SettingsFileTest, NoFileIsNotAFailure) {
    // Four ways of having no file: a missing name, a directory, a path through a plain file, and a
    // link to nothing. Each must return false without a Failure and deliver no entries.
    Lists lists;
    EXPECT_FALSE(LoadSettings(path_, SinkInto(lists)));
    fs::create_directory(path_);
    EXPECT_FALSE(LoadSettings(path_, SinkInto(lists)));  // a directory counts as none
    WriteBytes(dir_ / "plain", "01=a\r\n");
    // "plain" is a file, so the system reports ENOTDIR for this path. Loading treats that as "no
    // file" although the message table has a text for this error.
    EXPECT_FALSE(LoadSettings((dir_ / "plain" / "qor.ini").string(), SinkInto(lists)));
    fs::create_symlink(dir_ / "missing", dir_ / "dangling");
    EXPECT_FALSE(LoadSettings((dir_ / "dangling").string(), SinkInto(lists)));
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

TEST_F(SettingsFileTest, EmptyFileExists) {
    WriteBytes(path_, "");
    // An empty file gives the same empty lists as a missing one; the return value true is what
    // tells them apart.
    const Lists lists = Load(true);
    EXPECT_TRUE(lists.castles.empty());
    EXPECT_TRUE(lists.targets.empty());
}

TEST_F(SettingsFileTest, UnreadableFileFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    WriteBytes(path_, "01=a\r\n");
    fs::permissions(path_, fs::perms::none);
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadSettings(path_, SinkInto(lists)); }), "Dateizugriff verweigert");
    // The failure comes before any entry is delivered, so the caller is not left with part of a
    // list.
    EXPECT_TRUE(lists.castles.empty());
}

TEST_F(SettingsFileTest, ReadErrorFailsWithTheErrorNumber) {
    // Reading the start of the own address space fails with EIO.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    // The file counts as a regular one and can be opened, so the failure comes from the read
    // itself. On Linux EIO is 5, the number in the message.
    fs::create_symlink("/proc/self/mem", path_);
    Lists lists;
    EXPECT_EQ(FailureOf([&] { LoadSettings(path_, SinkInto(lists)); }), "E/A-Fehler 5");
}

TEST_F(SettingsFileTest, TooManyOpenFilesFails) {
    WriteBytes(path_, "01=a\r\n");
    // dup returns the lowest free descriptor. Closing it again leaves that number as the next one
    // an open would get.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // The limit is one above the highest number allowed. With all lower descriptors in use, the
    // next open fails with EMFILE while those already open keep working.
    low.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    Lists lists;
    // The failure is looked at only once descriptors are free again: the
    // sanitizers' checks of a call need some of their own.
    std::exception_ptr caught;
    try {
        LoadSettings(path_, SinkInto(lists));
    } catch (...) {
        caught = std::current_exception();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // Throws the stored exception again inside FailureOf to get its text. When nothing was caught
    // the result is "", and the comparison fails.
    const std::string message = FailureOf([&] {
        if (caught) std::rethrow_exception(caught);
    });
    EXPECT_EQ(message, "Zu viele geöffnete Dateien");
    EXPECT_TRUE(lists.castles.empty());
}

// --- Saving that fails ------------------------------------------------------

TEST_F(SettingsFileTest, DirectoryInTheWayIsAccessDenied) {
    fs::create_directory(path_);
    EXPECT_EQ(FailureOf([&] { SaveSettings(path_, {"a"}, {"1:2"}); }), "Dateizugriff verweigert");
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::is_empty(path_));
    // The refused save must leave no temporary file behind.
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// Pipes and devices are never waited on, read endlessly or written into.
TEST_F(SettingsFileTest, OnlyRegularFilesAreReadOrReplaced) {
    const std::string backupFailure =
        "„" + path_ + "“ konnte nicht gelesen werden: Dateizugriff verweigert. " + kNotSaved;
    // Reading /dev/zero never reaches an end, writing to /dev/full fails for lack of space, and
    // /dev/null swallows what is written. Each would behave differently if it were used and not
    // refused.
    const char *devices[] = {"/dev/zero", "/dev/full", "/dev/null"};
    for (const char *device : devices) {
        if (!fs::exists(device)) continue;
        fs::create_symlink(device, path_);
        Lists lists;
        EXPECT_EQ(FailureOf([&] { LoadSettings(path_, SinkInto(lists)); }),
                  "Dateizugriff verweigert")
            << device;
        EXPECT_EQ(FailureOf([&] { SaveSettings(path_, {"a"}, {}); }), "Dateizugriff verweigert")
            << device;
        EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }), backupFailure) << device;
        // The link must still point to the device; a save that renamed a new file over it would
        // have replaced it.
        EXPECT_EQ(fs::read_symlink(path_), device);
        EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"}) << device;
        fs::remove(path_);
    }

    // A pipe without a writer: the open does not wait for one.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
    Lists lists;
    // A plain blocking open for reading would wait here for a writer, so a mistake shows as a test
    // that hangs.
    EXPECT_EQ(FailureOf([&] { LoadSettings(path_, SinkInto(lists)); }), "Dateizugriff verweigert");
    EXPECT_EQ(FailureOf([&] { SaveSettings(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }), backupFailure);
    EXPECT_TRUE(fs::is_fifo(path_));
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
    EXPECT_TRUE(lists.castles.empty());

    // A pipe where the copy would go is not written into either.
    fs::remove(path_);
    WriteBytes(path_, "01=a\r\n");
    ASSERT_EQ(::mkfifo((path_ + ".bak").c_str(), 0644), 0);
    // The source can be read this time, so the message is the one about the copy and names both
    // files.
    EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }),
              "Von „" + path_ + "“ konnte keine Sicherungskopie „" + path_ +
                  ".bak“ angelegt werden: Dateizugriff verweigert. " + kNotSaved);
    EXPECT_TRUE(fs::is_fifo(path_ + ".bak"));
}

TEST_F(SettingsFileTest, LinkIsFollowedAndKept) {
    fs::create_directory(dir_ / "data");
    WriteBytes(dir_ / "data" / "real.ini", "old");
    // A relative target counts from the directory of the link and not from the working directory
    // of the process.
    fs::create_symlink("data/real.ini", path_);
    SaveSettings(path_, {"a"}, {});
    // Renaming a new file onto path_ itself would replace the link by a plain file and leave
    // data/real.ini old.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(dir_ / "data" / "real.ini"), FormatSettings({"a"}, {}));

    // A link whose file does not exist yet creates that file.
    fs::create_symlink("data/new.ini", dir_ / "second.ini");
    SaveSettings((dir_ / "second.ini").string(), {}, {"1:2"});
    EXPECT_TRUE(fs::is_symlink(dir_ / "second.ini"));
    EXPECT_EQ(ReadBytes(dir_ / "data" / "new.ini"), FormatSettings({}, {"1:2"}));
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheEarlierFileWhole) {
    // A file size limit makes the write fail part-way, even for root.
    const std::string earlier = FixtureFile();
    WriteBytes(path_, earlier);
    // 200 lines of over 100 bytes make more than 20,000 bytes, well over the limit of 4096 set
    // below.
    List castles(200, std::string(100, 'c'));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 4096;
    // Passing the limit raises SIGXFSZ, which ends the process by default. When it is ignored the
    // write fails with EFBIG, and that has the same message as a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    // The message is only stored here, because the limit holds for the whole process, test output
    // included. It is lifted before anything is checked.
    const std::string message = FailureOf([&] { SaveSettings(path_, castles, {}); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Zu wenig Speicherplatz");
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
    // The child works on a copy of the memory: variables that f changes stay unchanged in the
    // parent, while changes to files are visible to both.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        // _exit skips the exit handlers and buffered output inherited from the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        // Expectations that fail in f are recorded in the child alone. Exit status 91 carries them
        // to the parent, and 90 means the user could not be changed.
        f();
        ::_exit(::testing::Test::HasFailure() ? 91 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so WIFEXITED is tested as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST_F(SettingsFileTest, ReadOnlyFileIsAccessDenied) {
    WriteBytes(path_, "old");
    fs::permissions(path_, static_cast<fs::perms>(0444));
    // The folder lets everyone create and rename files, so replacing qor.ini would be possible.
    // The refusal must come from the file's own mode.
    fs::permissions(dir_, static_cast<fs::perms>(0777));
    RunAsOrdinaryUser([&] {
        EXPECT_EQ(FailureOf([&] { SaveSettings(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    });
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// A folder that refuses new files: a writable qor.ini is written in place,
// anything else keeps failing as before.
TEST_F(SettingsFileTest, ReadOnlyFolderWritesTheFileInPlace) {
    WriteBytes(path_, "old");
    WriteBytes(dir_ / "locked.ini", "locked");
    fs::permissions(path_, static_cast<fs::perms>(0666));
    fs::permissions(dir_ / "locked.ini", static_cast<fs::perms>(0444));
    // Without the write right on the folder no temporary file can be created, which leaves writing
    // into the existing file as the one way to save.
    fs::permissions(dir_, static_cast<fs::perms>(0555));
    RunAsOrdinaryUser([&] {
        EXPECT_EQ(FailureOf([&] { SaveSettings(path_, {"a"}, {"1:2"}); }), "");
        EXPECT_EQ(FailureOf([&] { SaveSettings((dir_ / "locked.ini").string(), {"a"}, {}); }),
                  "Dateizugriff verweigert");
        // new.ini does not exist, so there is nothing to write in place and the save must fail.
        EXPECT_EQ(FailureOf([&] { SaveSettings((dir_ / "new.ini").string(), {"a"}, {}); }),
                  "Dateizugriff verweigert");
        // The copy after a failed load goes the same way: in place when it exists.
        EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }),
                  "Von „" + path_ + "“ konnte keine Sicherungskopie „" + path_ +
                      ".bak“ angelegt werden: Dateizugriff verweigert. " + kNotSaved);
    });
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    EXPECT_EQ(ReadBytes(path_), FormatSettings({"a"}, {"1:2"}));
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0666));
    EXPECT_EQ(ReadBytes(dir_ / "locked.ini"), "locked");
    // No new.ini, copy or temporary file may have appeared.
    EXPECT_EQ(Names(), (std::vector<std::string>{"locked.ini", "qor.ini"}));
}

// --- Leftovers of killed saves ----------------------------------------------

TEST_F(SettingsFileTest, SaveRemovesLeftoversWhoseWriterIsGone) {
    // Three names that start with ".qor.ini.tmp" and that no process holds, so the save must
    // delete them.
    for (const char *name : {".qor.ini.tmp4242-1-123456", ".qor.ini.tmp1-2-3", ".qor.ini.tmp"}) {
        WriteBytes(dir_ / name, std::string(100000, 'x'));
    }
    // Names of other patterns stay, and so does the file of a save that still runs.
    for (const char *name : {"qor.ini.bak", "qor.ini.20260101-000000.bak", ".other.ini.tmp1-1-1",
                             "x.qor.ini.tmp1-1-1"}) {
        WriteBytes(dir_ / name, "keep");
    }
    // Begins with the same prefix but is a directory, so it must stay.
    fs::create_directory(dir_ / ".qor.ini.tmpdir");
    // Keeps a new file open in this same process during the save. The object must live until the
    // directory has been listed.
    NewFile running(dir_.string(), ".qor.ini.tmp");
    ASSERT_TRUE(running.created());
    const std::string runningName = fs::path(running.name()).filename().string();

    SaveSettings(path_, {"a"}, {});
    // The three leftovers are missing from this list. The name of the running file is chosen at
    // run time, so the list is sorted below and not written in order.
    std::vector<std::string> expected = {
        ".other.ini.tmp1-1-1",         ".qor.ini.tmpdir", runningName,         "qor.ini",
        "qor.ini.20260101-000000.bak", "qor.ini.bak",     "x.qor.ini.tmp1-1-1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(ReadBytes(path_), FormatSettings({"a"}, {}));
}

// The same for a leftover of another process that has ended, and one whose
// writer still runs (a child process that holds its new file).
TEST_F(SettingsFileTest, LeftoverOfARunningProcessStays) {
    // Two pipes order the processes: the first tells the parent that the file exists, the second
    // holds the child until the save is over.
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
    // Waits for the child's byte; without it the save could run before the child has made its
    // file.
    ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
    SaveSettings(path_, {}, {});
    // The two names are qor.ini and the child's file. The child still waits in its read, so its
    // file is still held.
    EXPECT_EQ(Names().size(), 2u) << "the running writer's file stays";
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

// --- Somebody else saved the file meanwhile ---------------------------------

struct ChangeCase {
    const char *what;
    std::optional<std::string> atLoad;  // nullopt: no file
    // What another window saves between load and save; nullopt leaves the file alone.
    std::optional<std::string> meanwhile;
    // Whether the save must set the other version aside in a copy.
    bool kept;
};

TEST_F(SettingsFileTest, AChangedFileIsKeptBeforeItIsReplaced) {
    const std::string ours = FormatSettings({"ours"}, {});
    const std::string theirs = FormatSettings({"theirs"}, {"1:1"});
    const std::string start = FormatSettings({"start"}, {});
    // A copy is expected when the file has content that differs both from what was loaded and from
    // what is about to be written. A new file with the same content, an empty one, or one equal to
    // our own lists loses nothing by being replaced.
    const ChangeCase cases[] = {
        {"unchanged", start, std::nullopt, false},
        {"saved by another window", start, theirs, true},
        {"made where there was none", std::nullopt, theirs, true},
        {"made empty where there was none", std::nullopt, std::string(), false},
        {"saved again with the same content", start, start, false},
        {"saved with what this window saves", start, ours, false},
        {"grown", start, start + "01=more\r\n", true},
    };
    for (const ChangeCase &c : cases) {
        // Each row needs an empty directory, since the listing below must not show files of the
        // row before.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        if (c.atLoad) WriteBytes(path_, *c.atLoad);
        SettingsSeen seen;
        Lists lists;
        // The load also fills seen, which the save later compares with the file it finds.
        EXPECT_EQ(LoadSettings(path_, SinkInto(lists), &seen), c.atLoad.has_value()) << c.what;
        if (c.meanwhile) {
            // As another window saves: a new file renamed over the old one.
            WriteBytes(dir_ / "other", *c.meanwhile);
            fs::rename(dir_ / "other", path_);
        }
        // Returns the path of the kept copy, or "" when none was made.
        const std::string kept = SaveSettings(path_, {"ours"}, {}, &seen);
        EXPECT_EQ(ReadBytes(path_), ours) << c.what;
        const std::vector<std::string> names = Names();
        if (!c.kept) {
            EXPECT_EQ(kept, "") << c.what;
            EXPECT_EQ(names, std::vector<std::string>{"qor.ini"}) << c.what;
            continue;
        }
        ASSERT_EQ(names.size(), 2u) << c.what;
        // Names are sorted, so names[0] is "qor.ini" and names[1] the copy.
        EXPECT_EQ(kept, (dir_ / names[1]).string()) << c.what;
        EXPECT_EQ(ReadBytes(kept), *c.meanwhile) << c.what;
        // qor.ini.YYYYMMDD-HHMMSS.bak
        EXPECT_EQ(names[1].size(), std::string("qor.ini.20260101-000000.bak").size()) << names[1];
        EXPECT_EQ(names[1].substr(0, 8), "qor.ini.");
        EXPECT_EQ(names[1].substr(names[1].size() - 4), ".bak");
    }
}

TEST_F(SettingsFileTest, AChangeWrittenIntoTheFileItselfCounts) {
    WriteBytes(path_, FormatSettings({"start"}, {}));
    SettingsSeen seen;
    Lists lists;
    LoadSettings(path_, SinkInto(lists), &seen);
    {
        // Appending changes the file without replacing it, unlike the rename in the test above.
        // Noticing a new file under the old name is therefore not enough.
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        out << "01=added\r\n";
    }
    const std::string kept = SaveSettings(path_, {"ours"}, {}, &seen);
    ASSERT_NE(kept, "");
    EXPECT_EQ(ReadBytes(kept), FormatSettings({"start"}, {}) + "01=added\r\n");
}

TEST_F(SettingsFileTest, KeptVersionsNeverOverwriteEachOther) {
    // Three saves within the same second, each over a version it did not read.
    std::vector<std::string> kept;
    // The time in a copy's name is exact to the second, so quick rounds ask for the same name and
    // the save must find another one.
    for (int i = 0; i < 3; ++i) {
        WriteBytes(path_, "start");
        SettingsSeen seen;
        Lists lists;
        LoadSettings(path_, SinkInto(lists), &seen);
        WriteBytes(dir_ / "other", "theirs " + std::to_string(i));
        fs::rename(dir_ / "other", path_);
        kept.push_back(SaveSettings(path_, {}, {}, &seen));
    }
    std::sort(kept.begin(), kept.end());
    // unique finds equal neighbours only, hence the sort before it. It returns the end when no
    // name occurs twice.
    EXPECT_EQ(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<std::string> contents;
    for (const std::string &name : kept) contents.push_back(ReadBytes(name));
    // Name order need not follow the order of the rounds, so the contents are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"theirs 0", "theirs 1", "theirs 2"}));
    // qor.ini and the three kept versions.
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(SettingsFileTest, WithoutWhatTheLoadSawNothingIsKept) {
    WriteBytes(path_, "start");
    // An untouched SettingsSeen gives the save nothing to compare with, so it replaces the file
    // without a copy, just as when the argument is left out.
    SettingsSeen seen;  // no load finished, as after a failed one
    EXPECT_EQ(SaveSettings(path_, {}, {}, &seen), "");
    WriteBytes(path_, "again");
    EXPECT_EQ(SaveSettings(path_, {}, {}), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

// --- Keeping a copy ---------------------------------------------------------

TEST_F(SettingsFileTest, BackupCopiesByteForByte) {
    const std::string bytes = std::string("01=\xE4\0\r\x1A\xFF\r\n", 9) + FixtureFile();
    WriteBytes(path_, bytes);
    // An earlier .bak is overwritten, unlike the versions with a time in their name, which are
    // kept side by side.
    WriteBytes(path_ + ".bak", "older copy");
    BackupSettings(path_);
    EXPECT_EQ(ReadBytes(path_ + ".bak"), bytes);
    EXPECT_EQ(ReadBytes(path_), bytes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"qor.ini", "qor.ini.bak"}));
}

// After a failed load the copy must exist before the lists replace the file;
// when it cannot be made, the message names qor.ini and says the lists were
// not saved.
TEST_F(SettingsFileTest, BackupFailuresSayWhy) {
    // Two texts for two causes: the first when qor.ini itself cannot be read, the second when the
    // copy cannot be written.
    const std::string unread = "„" + path_ + "“ konnte nicht gelesen werden: ";
    const std::string noCopy =
        "Von „" + path_ + "“ konnte keine Sicherungskopie „" + path_ + ".bak“ angelegt werden: ";
    // Loading a missing file is no failure, but backing one up is.
    EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }),
              unread + "Datei nicht gefunden. " + kNotSaved);

    WriteBytes(path_, "01=a\r\n");
    fs::create_directory(path_ + ".bak");
    EXPECT_EQ(FailureOf([&] { BackupSettings(path_); }),
              noCopy + "Dateizugriff verweigert. " + kNotSaved);
    EXPECT_TRUE(fs::is_directory(path_ + ".bak"));
    EXPECT_EQ(ReadBytes(path_), "01=a\r\n");
}

// --- Messages ---------------------------------------------------------------

TEST(IoFailureMessage, ErrorTable) {
    // Errors are grouped by meaning, so several numbers share one text. A number without a group
    // falls back to "E/A-Fehler" and the number, as the last two rows show.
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

TEST_F(SettingsFileTest, NameTooLongIsABadName) {
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name, so
    // the system reports ENAMETOOLONG.
    const std::string longName = (dir_ / std::string(300, 'n')).string();
    EXPECT_EQ(FailureOf([&] { SaveSettings(longName, {}, {}); }), "Ungültiger Dateiname");
    Lists lists;
    // The load fails here too; a name that cannot exist is not treated like a file that is merely
    // missing.
    EXPECT_EQ(FailureOf([&] { LoadSettings(longName, SinkInto(lists)); }), "Ungültiger Dateiname");
}

}  // namespace
}  // namespace qor
