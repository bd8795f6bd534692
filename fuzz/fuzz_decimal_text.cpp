// DecimalText on any 80-bit pattern: no crash; a finite value is written as a
// text that reads back to a value with the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_common.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 11) return 0;
    long double value = 0;
    std::memcpy(&value, data + 1, 10);
    const qor::LocaleSettings locale = qor::fuzz::PickLocale(data[0]);
    const std::string text = qor::DecimalText(value, locale);
    if (!std::isfinite(value)) return 0;
    long double back = 0;
    try {
        back = qor::ReadDecimal(text, locale);
    } catch (const qor::Failure &) {
        qor::fuzz::Broken("the text of a finite value reads back", text);
    }
    const std::string again = qor::DecimalText(back, locale);
    qor::fuzz::Require(text == again, "decimal text is stable", text + " / " + again);
    return 0;
}
