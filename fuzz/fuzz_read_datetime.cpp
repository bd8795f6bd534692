// ReadDateTime on any text under a few locale settings: it reads or fails
// cleanly; a value read is written as a text that reads back to the same text.
// The same input taken as a value: written under each of several locale
// settings, it reads back to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "runtime/datetime.h"
#include "runtime/failure.h"

namespace {

constexpr int kYear = 2026;

qor::LocaleSettings Settings(const char *picture, const char *dateSeparator,
                             const char *timeSeparator, bool clock24, bool designatorFirst,
                             const char *am, const char *pm) {
    qor::LocaleSettings locale;
    locale.shortDatePicture = picture;
    locale.dateSeparator = dateSeparator;
    locale.timeSeparator = timeSeparator;
    locale.hourLeadingZero = clock24;
    locale.clock24 = clock24;
    locale.designatorFirst = designatorFirst;
    locale.amDesignator = am;
    locale.pmDesignator = pm;
    return locale;
}

// Locale settings as the program takes them from the system: separators with
// blanks after them, two-digit years, designators before and after the time.
const std::vector<qor::LocaleSettings> &WritingLocales() {
    static const std::vector<qor::LocaleSettings> locales = [] {
        std::vector<qor::LocaleSettings> all;
        for (unsigned char selector = 0; selector < 3; ++selector) {
            all.push_back(qor::fuzz::PickLocale(selector));
        }
        all.push_back(Settings("dd/ mm/ yyyy", ".", ":", true, false, "am", "pm"));
        all.push_back(Settings("d/ m/ yy", ".", ".", true, false, "am", "pm"));
        all.push_back(Settings("mm/dd/yyyy", "/", ":", false, false, "AM", "PM"));
        all.push_back(Settings("yyyy/mm/dd/", ".", ":", false, true, "de.", "du."));
        all.push_back(Settings("d/m/yy", "-", ".", false, false, "PD", "MD"));
        for (qor::LocaleSettings &locale : all) locale = qor::CheckedLocaleSettings(locale);
        return all;
    }();
    return locales;
}

void TextReadsBack(const qor::LocaleSettings &locale, std::string_view text) {
    qor::DateTime value = 0;
    try {
        value = qor::ReadDateTime(text, locale, kYear);
    } catch (const qor::Failure &) {
        return;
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
}

void ValueReadsBack(qor::DateTime value) {
    for (const qor::LocaleSettings &locale : WritingLocales()) {
        std::string written;
        try {
            written = qor::DateTimeText(value, locale);
        } catch (const qor::Failure &) {
            continue;  // not a number, or a date outside the years 1 to 9999
        }
        qor::DateTime back = 0;
        try {
            back = qor::ReadDateTime(written, locale, kYear);
        } catch (const qor::Failure &) {
            qor::fuzz::Broken("a written date-time reads back", written);
        }
        const std::string again = qor::DateTimeText(back, locale);
        qor::fuzz::Require(written == again, "a written date-time reads back to the same text",
                           written + " / " + again);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    TextReadsBack(qor::fuzz::PickLocale(data[0]),
                  std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    if (size >= 1 + sizeof(qor::DateTime)) {
        qor::DateTime value = 0;
        std::memcpy(&value, data + 1, sizeof value);
        ValueReadsBack(value);
    }
    return 0;
}
