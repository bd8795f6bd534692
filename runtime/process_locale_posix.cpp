/*
 * Picks a locale name for numbers and one for dates and times, asks the C library for that
 * locale's texts, and hands them to LocaleSettingsFromItems as plain strings. Both public
 * functions end in SettingsFor unless the name is null. Locale objects live just long enough to be
 * queried, and the process's own locale is never switched.
 */
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/locale_items.h"
#include "runtime/process_locale.h"

namespace qor {

namespace {

// "C" and "POSIX", with or without an encoding or modifier.
bool IsPlainLocaleName(std::string_view name) {
    // Without "." or "@" the search gives npos and the whole name is kept; "C.UTF-8" is cut to
    // "C".
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

// unique_ptr skips the deleter for a null handle, so a failed newlocale never reaches freelocale.
struct FreeLocale {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale>;

// The categories of mask from the named locale; empty when it is not installed.
OwnedLocale NewLocale(int mask, const char *name) {
    return OwnedLocale(newlocale(mask, name, locale_t{}));
}

std::string Item(nl_item item, locale_t locale) {
    const char *text = nl_langinfo_l(item, locale);
    // Copied because the library's text may not outlive the locale object.
    return text == nullptr ? std::string() : std::string(text);
}

LocaleSettings SettingsFor(const char *numericName, const char *timeName) {
    PosixLocaleItems items;
    if (!IsPlainLocaleName(numericName)) {
        if (const OwnedLocale numeric = NewLocale(LC_NUMERIC_MASK, numericName)) {
            items.radixChar = Item(RADIXCHAR, numeric.get());
        }
    }
    if (!IsPlainLocaleName(timeName)) {
        if (const OwnedLocale time = NewLocale(LC_TIME_MASK, timeName)) {
            items.dateFormat = Item(D_FMT, time.get());
            items.timeFormat = Item(T_FMT, time.get());
            items.timeFormatAmPm = Item(T_FMT_AMPM, time.get());
            items.amString = Item(AM_STR, time.get());
            items.pmString = Item(PM_STR, time.get());
        }
    }
    return LocaleSettingsFromItems(items);
}

// The locale a category takes from the environment.
const char *EnvironmentLocaleName(const char *categoryVariable) {
    // A variable set to "" counts as unset: LC_ALL="" with LC_TIME="de_DE.UTF-8" gives
    // "de_DE.UTF-8", whatever LANG says.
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
    // Must come before the next test, which dereferences the name.
    if (localeName == nullptr) return LocaleSettings{};
    if (*localeName == '\0') return ProcessLocaleSettings();
    return SettingsFor(localeName, localeName);
}

}  // namespace qor
