#pragma once
// The locale settings of the running process, read from the operating system:
// on POSIX systems from the process's locale (LC_ALL, LC_NUMERIC, LC_TIME,
// LANG), on Windows from the user's default locale (GetLocaleInfoEx).
// process_locale_posix.cpp and process_locale_win32.cpp each give both
// functions; the mapping of the system's texts is in locale_items.h.

#include <functional>

#include "runtime/locale_settings.h"

namespace qor {

// Where a window takes its locale settings from, at the start and whenever
// the system's locale changes: ProcessLocaleSettings, or fixed ones in tests.
using LocaleSource = std::function<LocaleSettings()>;

// Reads the user's locale; an item the locale cannot supply keeps its default.
//
// POSIX: each category is named by LC_ALL, else its own variable (LC_NUMERIC
// for the decimal separator, LC_TIME for the rest), else LANG, else "C". The
// "C" and "POSIX" locales (with or without an encoding, such as C.UTF-8)
// stand for "no locale chosen": their categories keep the defaults rather
// than giving their own formats.
LocaleSettings ProcessLocaleSettings();

// The same for a named locale: a POSIX name such as "de_DE.UTF-8" (numeric and
// time categories both from that name), a Windows name such as "de-DE". The
// defaults when the locale is not known or the name is null. An empty name
// means the user's locale.
LocaleSettings LocaleSettingsOf(const char *localeName);

}  // namespace qor
