#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/locale_items.h"
#include "runtime/process_locale.h"

namespace qor {

namespace {

// "C" and "POSIX", with or without an encoding or modifier.
bool IsPlainLocaleName(std::string_view name) {
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

std::string Item(nl_item item, locale_t locale) {
    const char *text = nl_langinfo_l(item, locale);
    return text == nullptr ? std::string() : std::string(text);
}

LocaleSettings SettingsFor(const char *numericName, const char *timeName) {
    PosixLocaleItems items;
    if (!IsPlainLocaleName(numericName)) {
        if (locale_t numeric = newlocale(LC_NUMERIC_MASK, numericName, locale_t{})) {
            items.radixChar = Item(RADIXCHAR, numeric);
            freelocale(numeric);
        }
    }
    if (!IsPlainLocaleName(timeName)) {
        if (locale_t time = newlocale(LC_TIME_MASK, timeName, locale_t{})) {
            items.dateFormat = Item(D_FMT, time);
            items.timeFormat = Item(T_FMT, time);
            items.timeFormatAmPm = Item(T_FMT_AMPM, time);
            items.amString = Item(AM_STR, time);
            items.pmString = Item(PM_STR, time);
            freelocale(time);
        }
    }
    return LocaleSettingsFromItems(items);
}

// The locale a category takes from the environment.
const char *EnvironmentLocaleName(const char *categoryVariable) {
    for (const char *variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

LocaleSettings ProcessLocaleSettings() {
    return SettingsFor(EnvironmentLocaleName("LC_NUMERIC"), EnvironmentLocaleName("LC_TIME"));
}

LocaleSettings LocaleSettingsOf(const char *localeName) {
    if (localeName == nullptr) return LocaleSettings{};
    if (*localeName == '\0') return ProcessLocaleSettings();
    return SettingsFor(localeName, localeName);
}

}  // namespace qor
