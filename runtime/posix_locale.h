#pragma once
// The locale settings of the running process, taken from its POSIX locale
// (LC_ALL, LC_NUMERIC, LC_TIME, LANG).

#include "runtime/locale_settings.h"

namespace qor {

// Reads the environment's locale; an item the locale cannot supply keeps its default.
LocaleSettings ProcessLocaleSettings();

// The same for a named locale such as "de_DE.UTF-8" (numeric and time categories
// both from that name); the defaults when the locale is not installed.
LocaleSettings LocaleSettingsOf(const char *localeName);

}  // namespace qor
