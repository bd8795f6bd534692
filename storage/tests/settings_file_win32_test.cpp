#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/wide_text.h"
#include "storage/in_place_write.h"
#include "storage/settings_file.h"
#include "storage/tests/settings_file_fixture.h"

// The settings file's tests that only make sense on Windows: its error
// numbers, file attributes, devices and files that other programs hold open.

namespace qor {
namespace {

using namespace settings_file_test;

using WindowsSettingsFileTest = SettingsFileTest;

DWORD AttributesOf(const std::string &path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str());
}

bool SetAttributes(const std::string &path, DWORD attributes) {
    return SetFileAttributesW(WideFromUtf8(path).c_str(), attributes) != 0;
}

TEST(WindowsIoFailureMessage, ErrorTable) {
    const std::pair<int, std::string> cases[] = {
        {ERROR_FILE_NOT_FOUND, "Datei nicht gefunden"},
        {ERROR_PATH_NOT_FOUND, "Ungültiger Dateiname"},
        {ERROR_INVALID_NAME, "Ungültiger Dateiname"},
        {ERROR_FILENAME_EXCED_RANGE, "Ungültiger Dateiname"},
        {ERROR_TOO_MANY_OPEN_FILES, "Zu viele geöffnete Dateien"},
        {ERROR_ACCESS_DENIED, "Dateizugriff verweigert"},
        {ERROR_SHARING_VIOLATION, "Dateizugriff verweigert"},
        {ERROR_WRITE_PROTECT, "Dateizugriff verweigert"},
        {ERROR_DISK_FULL, "Zu wenig Speicherplatz"},
        {ERROR_HANDLE_DISK_FULL, "Zu wenig Speicherplatz"},
        {ERROR_IO_DEVICE, "E/A-Fehler 1117"},
        {ERROR_INVALID_PARAMETER, "E/A-Fehler 87"},
    };
    for (const auto &[number, message] : cases) {
        EXPECT_EQ(IoFailureMessage(number), message) << number;
    }
}

TEST_F(WindowsSettingsFileTest, ReadOnlyFileIsAccessDenied) {
    WriteBytes(path_, "old");
    ASSERT_TRUE(SetAttributes(path_, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    EXPECT_TRUE(AttributesOf(path_) & FILE_ATTRIBUTE_READONLY);
    SetAttributes(path_, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
}

TEST_F(WindowsSettingsFileTest, SavingKeepsTheHiddenAttribute) {
    WriteBytes(path_, "old");
    ASSERT_TRUE(SetAttributes(path_, FILE_ATTRIBUTE_HIDDEN));
    SaveLists(path_, {"a"}, {});
    EXPECT_TRUE(AttributesOf(path_) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Load().castles, std::vector<std::string>{"a"});
}

// A program that holds the file open without letting others write or remove
// it: the save fails, and the file and the folder stay as they were.
TEST_F(WindowsSettingsFileTest, FileHeldByAnotherProgramStaysWhole) {
    WriteBytes(path_, "old");
    const HANDLE held = CreateFileW(WideFromUtf8(path_).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FailureOf([&] { SaveLists(path_, {"a"}, {}); }), "Dateizugriff verweigert");
    EXPECT_TRUE(Load().castles.empty());  // reading it still works
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"qor.ini"});
    SaveLists(path_, {"a"}, {});
    EXPECT_EQ(Load().castles, std::vector<std::string>{"a"});
}

// Sets %LOCALAPPDATA% while it lives, and puts the earlier value back.
class LocalAppDataAs {
  public:
    explicit LocalAppDataAs(const fs::path &folder) {
        wchar_t value[32768];
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value, 32768);
        if (length > 0 && length < 32768) earlier_ = std::wstring(value, length);
        SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
    }
    ~LocalAppDataAs() {
        SetEnvironmentVariableW(L"LOCALAPPDATA", earlier_ ? earlier_->c_str() : nullptr);
    }
    LocalAppDataAs(const LocalAppDataAs &) = delete;
    LocalAppDataAs &operator=(const LocalAppDataAs &) = delete;

  private:
    std::optional<std::wstring> earlier_;
};

// A user folder beyond ASCII (C:\Users\Jürgen): the journal of a write in
// place lies in the state folder under its real name, where the next start
// finds it and puts the earlier content back.
TEST_F(WindowsSettingsFileTest, JournalLiesInAStateFolderBeyondAscii) {
    const fs::path local = dir_ / u8"J\u00FCrgen";
    const LocalAppDataAs state(local);
    const std::string journal = JournalName(path_);
    ASSERT_EQ(FolderOf(journal), NameOf(local / "qor"));

    WriteBytes(path_, "cut");
    MakeFolders(FolderOf(journal));
    WriteBytes(PathOf(journal),
               "qor journal 1\n" + AbsolutePath(path_) + "\n0 0000000000000000\nold");
    const std::string notice = RecoverInPlaceWrite(path_);
    EXPECT_NE(notice.find("wiederhergestellt"), std::string::npos) << notice;
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_TRUE(test::NamesIn(local / "qor").empty());
}

// Devices are never read endlessly or written into.
TEST_F(WindowsSettingsFileTest, DevicesAreNotReadOrReplaced) {
    for (const char *device : {"NUL", "\\\\.\\NUL"}) {
        Lists lists;
        EXPECT_EQ(FailureOf([&] { LoadInto(device, lists); }), "Dateizugriff verweigert") << device;
        EXPECT_EQ(FailureOf([&] { SaveLists(device, {"a"}, {}); }), "Dateizugriff verweigert")
            << device;
    }
}

}  // namespace
}  // namespace qor
