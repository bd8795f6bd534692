/*
 * The Windows side of the test helpers: locale names come from the system's own functions as wide
 * text and leave as UTF-8, and the POSIX-only helpers just answer false.
 */
#include <stdlib.h>
#include <windows.h>

#include "runtime/tests/test_platform.h"
#include "runtime/wide_text.h"

namespace qor::test_platform {

bool OnWindows() {
    return true;
}

void SetVariable(const char *name, const char *value) {
    // An empty value makes _putenv_s remove the variable.
    _putenv_s(name, value != nullptr ? value : "");
}

bool PosixLocaleInstalled(const char *) {
    return false;
}

std::vector<std::string> InstalledLocaleNames() {
    std::vector<std::string> names;
    EnumSystemLocalesEx(
        [](LPWSTR name, DWORD, LPARAM list) -> BOOL {
            // The lambda captures nothing, as it must convert to a plain callback, so the vector
            // travels through the LPARAM.
            reinterpret_cast<std::vector<std::string> *>(list)->push_back(Utf8FromWide(name));
            return TRUE;
        },
        LOCALE_ALL, reinterpret_cast<LPARAM>(&names), nullptr);
    return names;
}

const char *GermanCLocaleName() {
    return "German_Germany.1252";
}

std::string WindowsUserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    // The length counts the closing null: "de-DE" gives 6, of which 5 are kept. Zero means
    // failure.
    return length > 0 ? Utf8FromWide(std::wstring_view(name, length - 1)) : std::string();
}

bool MakeFifo(const char *) {
    return false;
}

}  // namespace qor::test_platform
