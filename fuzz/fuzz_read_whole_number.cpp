// ReadWholeNumber on any text: it reads or fails cleanly, and a number read
// writes back to a text that reads to the same number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_common.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::int32_t value = 0;
    try {
        value = qor::ReadWholeNumber(text);
    } catch (const qor::Failure &) {
        return 0;
    }
    const std::string written = qor::WholeNumberText(value);
    qor::fuzz::Require(qor::ReadWholeNumber(written) == value, "whole number round trip", text);
    return 0;
}
