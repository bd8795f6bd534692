// ReadDecimal on any text, with "." or "," as the separator: it reads or fails
// cleanly, and the decimal text of a value read is a fixed point of writing and
// reading again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_common.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const qor::LocaleSettings locale = qor::fuzz::PickLocale(data[0]);
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    long double value = 0;
    try {
        value = qor::ReadDecimal(text, locale);
    } catch (const qor::Failure &) {
        return 0;
    }
    qor::fuzz::Require(std::isfinite(value), "a value read is finite", text);
    const std::string first = qor::DecimalText(value, locale);
    const std::string second = qor::DecimalText(qor::ReadDecimal(first, locale), locale);
    qor::fuzz::Require(first == second, "decimal text is stable", first + " / " + second);
    return 0;
}
