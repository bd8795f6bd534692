#include <locale.h>
#include <stdlib.h>

#include "runtime/tests/test_platform.h"

namespace qor::test_platform {

bool OnWindows() {
    return false;
}

void SetVariable(const char *name, const char *value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

bool PosixLocaleInstalled(const char *name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
    if (locale == locale_t{}) return false;
    freelocale(locale);
    return true;
}

const char *GermanCLocaleName() {
    return "de_DE.UTF-8";
}

std::string WindowsUserLocaleName() {
    return {};
}

}  // namespace qor::test_platform
