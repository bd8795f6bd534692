/*
 * The POSIX side of the test helpers, built on the C library's locale and environment calls and on
 * the output of the locale command.
 */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <type_traits>

#include "runtime/tests/test_platform.h"

namespace qor::test_platform {

bool OnWindows() {
    return false;
}

void SetVariable(const char *name, const char *value) {
    if (value != nullptr) {
        // The 1 lets setenv replace an existing value; with 0 the old one would stay.
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

bool PosixLocaleInstalled(const char *name) {
    // Asks for all categories under this name without changing the process's own locale. The
    // result is null if the name cannot be loaded; otherwise the pointer frees it on return.
    const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)> locale(
        newlocale(LC_ALL_MASK, name, locale_t{}), &freelocale);
    return locale != nullptr;
}

std::vector<std::string> InstalledLocaleNames() {
    std::vector<std::string> names;
    FILE *pipe = popen("locale -a 2>/dev/null", "r");
    // With no pipe the list is empty, which the caller's minimum count turns into a failure.
    if (pipe == nullptr) return names;
    char line[256];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        // fgets keeps the line end, which would make the name unknown.
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (!name.empty()) names.push_back(name);
    }
    pclose(pipe);
    return names;
}

const char *GermanCLocaleName() {
    return "de_DE.UTF-8";
}

std::string WindowsUserLocaleName() {
    return {};
}

bool MakeFifo(const char *path) {
    return ::mkfifo(path, 0644) == 0;
}

}  // namespace qor::test_platform
