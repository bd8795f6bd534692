// ReadDateTime on any text under a few locale settings: it reads or fails
// cleanly; a value read is written as a text that reads back to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "runtime/datetime.h"
#include "runtime/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const qor::LocaleSettings locale = qor::fuzz::PickLocale(data[0]);
    constexpr int kYear = 2026;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    qor::DateTime value = 0;
    try {
        value = qor::ReadDateTime(text, locale, kYear);
    } catch (const qor::Failure &) {
        return 0;
    }
    qor::fuzz::Require(std::isfinite(value), "a date-time read is finite", text);
    std::string written;
    try {
        written = qor::DateTimeText(value, locale);
    } catch (const qor::Failure &) {
        // Only a time alone close to the start of year 1 could leave the range; a
        // date read is always within it.
        qor::fuzz::Broken("a date-time read can be written", text);
    }
    const std::string again = qor::DateTimeText(qor::ReadDateTime(written, locale, kYear), locale);
    qor::fuzz::Require(written == again, "date-time text is stable", written + " / " + again);
    return 0;
}
