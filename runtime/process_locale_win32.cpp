/*
 * Reads a locale's formats from Windows item by item as UTF-8 text and leaves their interpretation
 * to LocaleSettingsFromWindowsItems. Both public functions lead to SettingsFor and differ only in
 * the locale name they hand it. A name that is null or not valid is turned into default settings
 * before any item is read.
 */
#include <windows.h>

#include <string>

#include "runtime/locale_items.h"
#include "runtime/process_locale.h"
#include "runtime/wide_text.h"

namespace qor {

namespace {

// The text of one locale item as UTF-8; empty when the locale gives none.
std::string Item(const wchar_t *localeName, LCTYPE type) {
    wchar_t buffer[128];
    const int length = GetLocaleInfoEx(localeName, type, buffer, 128);
    // The length counts the terminating null: "dd.MM.yyyy" returns 11, and 10 characters are
    // converted.
    if (length > 0) return Utf8FromWide(std::wstring_view(buffer, length - 1));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    // Only a text too long for the buffer gets here; a call without a buffer returns the size it
    // needs, null included.
    const int needed = GetLocaleInfoEx(localeName, type, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    const int written = GetLocaleInfoEx(localeName, type, text.data(), needed);
    if (written <= 0) return {};
    text.resize(static_cast<std::size_t>(written - 1));
    return Utf8FromWide(text);
}

LocaleSettings SettingsFor(const wchar_t *localeName) {
    WindowsLocaleItems items;
    items.decimal = Item(localeName, LOCALE_SDECIMAL);
    items.dateSeparator = Item(localeName, LOCALE_SDATE);
    items.timeSeparator = Item(localeName, LOCALE_STIME);
    items.shortDate = Item(localeName, LOCALE_SSHORTDATE);
    items.hourLeadingZero = Item(localeName, LOCALE_ITLZERO);
    items.clock = Item(localeName, LOCALE_ITIME);
    items.designatorPosition = Item(localeName, LOCALE_ITIMEMARKPOSN);
    items.amDesignator = Item(localeName, LOCALE_S1159);
    items.pmDesignator = Item(localeName, LOCALE_S2359);
    items.listSeparator = Item(localeName, LOCALE_SLIST);
    return LocaleSettingsFromWindowsItems(items);
}

}  // namespace

LocaleSettings ProcessLocaleSettings() {
    return SettingsFor(LOCALE_NAME_USER_DEFAULT);
}

LocaleSettings LocaleSettingsOf(const char *localeName) {
    if (localeName == nullptr) return LocaleSettings{};
    // To Windows an empty name means the invariant locale, so it must be caught before the lookup.
    if (*localeName == '\0') return ProcessLocaleSettings();
    const std::wstring name = WideFromUtf8(localeName);
    if (IsValidLocaleName(name.c_str()) == 0) return LocaleSettings{};
    return SettingsFor(name.c_str());
}

}  // namespace qor
