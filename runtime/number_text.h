#pragma once
// Whole-number and decimal texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/locale_settings.h"

namespace qor {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "extended precision needs the x87 80-bit long double (64-bit significand)");

// Decimal digits, a leading "-" for negatives, nothing else.
std::string WholeNumberText(std::int64_t value);

// Leading spaces, then [+-]digits or $/x/X/0x/0X hex digits (at most 8
// significant, two's complement), nothing after. Fails with
// "'<text>' ist kein gültiger Integerwert".
std::int32_t ReadWholeNumber(std::string_view text);

// General form with 15 significant digits and the locale's decimal separator.
std::string DecimalText(long double value, const LocaleSettings &locale);

// Inverse of DecimalText, in extended precision. Fails with
// "'<text>' ist kein gültiger Gleitkommawert".
long double ReadDecimal(std::string_view text, const LocaleSettings &locale);

}  // namespace qor
