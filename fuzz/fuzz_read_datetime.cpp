// ReadDateTime on any text under a few locale settings: it reads or fails
// cleanly; a value read is written as a text that reads back to the same text.
// The same input taken as a value: written under each of several locale
// settings, it reads back to the same text. And taken as a day before the
// epoch and a duration: values near that day's ends are written as the second
// they lie in, and move by the duration to the nearest millisecond.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// The exact place of a value on the time line, in milliseconds since the
// epoch, worked out apart from the code under test: the whole part counts the
// days, the size of the fraction is the time of day. The extended type holds
// it to far below a millisecond.
long double TimeLinePlace(qor::DateTime value) {
    const double day = std::trunc(value);
    return static_cast<long double>(day) * 86'400'000.0L +
           static_cast<long double>(std::fabs(value - day)) * 86'400'000.0L;
}

// The distance from x to the next double away from zero.
double Step(double x) {
    return std::fabs(std::nextafter(x, x < 0 ? -INFINITY : INFINITY) - x);
}

std::string Hex(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Values before the epoch within a few steps of a day's end or start, where
// rounding to the millisecond carries into the next day, and a duration added
// to them. The text written must name the second the value lies in, once
// rounded: never a day too early or too late. The sum must lie within half a
// millisecond of the exact sum.
void NearDayEnds(std::uint32_t dayBits, std::uint16_t steps, std::int32_t durationBits) {
    const double day = static_cast<double>(dayBits % 694'000);  // back to the year 1
    const double end = -(day + 1.0);
    const double values[] = {end + steps * Step(end), -day - steps * Step(day + 1.0)};
    const qor::LocaleSettings &german = WritingLocales()[1];
    for (const qor::DateTime value : values) {
        if (value <= -693'594.0) continue;  // before the year 1
        ValueReadsBack(value);
        const std::string written = qor::DateTimeText(value, german);
        const long double place = TimeLinePlace(value);
        const long double shown = TimeLinePlace(qor::ReadDateTime(written, german, kYear));
        qor::fuzz::Require(shown <= place + 0.500001L && place < shown + 1000.500001L,
                           "a value before the epoch is written as its own second", written);

        // Up to about 25 days either way, to a fraction of a millisecond.
        const double duration = durationBits / 86'400'000.0 / 1024.0;
        const qor::DateTime sum = qor::AddDuration(value, duration);
        const long double exact = place + static_cast<long double>(duration) * 86'400'000.0L;
        // The sum is stored to whole milliseconds, as near as a double holds them.
        const long double stored = std::roundl(TimeLinePlace(sum));
        qor::fuzz::Require(std::fabs(stored - exact) <= 0.500001L,
                           "a duration moves a value before the epoch to the nearest millisecond",
                           Hex(value) + " + " + Hex(duration));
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
    if (size >= 1 + 4 + 2 + 4) {
        std::uint32_t day = 0;
        std::uint16_t steps = 0;
        std::int32_t duration = 0;
        std::memcpy(&day, data + 1, sizeof day);
        std::memcpy(&steps, data + 5, sizeof steps);
        std::memcpy(&duration, data + 7, sizeof duration);
        NearDayEnds(day, steps, duration);
    }
    return 0;
}
