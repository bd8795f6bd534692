#pragma once
// What the tests need to know of, or do to, the platform they run on
// (test_platform_posix.cpp, test_platform_win32.cpp). Tests that only make
// sense on one platform carry its name ("Posix...", "Windows...") and are
// skipped on the other.

#include <string>
#include <vector>

namespace qor::test_platform {

bool OnWindows();

// Sets an environment variable, or removes it when the value is null.
void SetVariable(const char *name, const char *value);

// True when the POSIX locale of that name is installed; false on Windows.
bool PosixLocaleInstalled(const char *name);

// The names of the locales this system knows, as LocaleSettingsOf takes them:
// `locale -a` on POSIX systems, EnumSystemLocalesEx on Windows.
std::vector<std::string> InstalledLocaleNames();

// The C library's name for a German locale, with a decimal comma.
const char *GermanCLocaleName();

// The name of the user's default locale on Windows ("de-DE"); empty elsewhere.
std::string WindowsUserLocaleName();

// Makes a named pipe (FIFO) at path; false where the platform has none.
bool MakeFifo(const char *path);

}  // namespace qor::test_platform
