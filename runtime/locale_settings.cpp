#include "runtime/locale_settings.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cp1252.h"
#include "runtime/date_picture.h"
#include "runtime/datetime.h"
#include "runtime/failure.h"
#include "runtime/text_steps.h"

namespace qor {

namespace {

// Text the edit fields can hold: Windows-1252 characters, no line breaks and
// no null character.
bool IsFieldText(std::string_view text) {
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos &&
           Cp1252ToUtf8(Utf8ToCp1252(text)) == text;
}

bool IsOneFieldCharacter(std::string_view text) {
    return IsFieldText(text) && Utf8ToCp1252(text).size() == 1;
}

// Day, month and year with one character between them, each followed by
// blanks or not, and the same after the year or nothing: written with "/" for
// that character, which becomes the date separator.
void TakeSeparatorFromPicture(LocaleSettings &settings) {
    const std::vector<PicturePart> parts =
        ParseDatePicture(settings.shortDatePicture, settings.dateSeparator);
    if (parts.size() < 5 || parts.size() > 6 || !parts[0].field) return;
    std::string separator;
    std::vector<PicturePart> written;
    std::vector<DateField> fields;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PicturePart &part = parts[i];
        if (part.field) {
            if (i % 2 != 0) return;
            fields.push_back(*part.field);
            written.push_back(part);
            continue;
        }
        const std::size_t length = FirstCharacterLength(part.text);
        const std::string_view first = std::string_view(part.text).substr(0, length);
        const std::string_view blanks = std::string_view(part.text).substr(length);
        if (first == " " || blanks.find_first_not_of(' ') != std::string_view::npos) return;
        if (!separator.empty() && first != separator) return;
        separator = first;
        written.push_back(PicturePart{std::nullopt, separator});
        if (!blanks.empty()) written.push_back(PicturePart{std::nullopt, std::string(blanks)});
    }
    const auto has = [&fields](DateField field) {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    };
    if (fields.size() != 3 || !has(DateField::kDay) || !has(DateField::kMonth) ||
        !has(DateField::kYear)) {
        return;
    }
    if (const std::optional<std::string> picture = DatePictureOf(written, separator)) {
        settings.shortDatePicture = *picture;
        settings.dateSeparator = separator;
    }
}

// Days since the epoch of 15 December 2026 and 5 March 2026: a day that cannot
// be a month and one that can, so that an order read wrongly shows.
constexpr int kProbeDays[] = {46371, 46086};
// A current year other than the probes' year: a date without its year reads
// back as a different day. Two-digit years still come back within 1950 to 2049.
constexpr int kReadingYear = 2000;
// Morning and afternoon, and the hours written as 12 on a 12-hour clock.
constexpr long long kProbeTimes[] = {
    ((1 * 60 + 2) * 60 + 3) * 1000LL,    ((13 * 60 + 14) * 60 + 15) * 1000LL,
    ((0 * 60 + 20) * 60 + 30) * 1000LL,  ((12 * 60 + 40) * 60 + 50) * 1000LL,
    ((23 * 60 + 59) * 60 + 59) * 1000LL,
};

bool ReadsBack(DateTime value, const LocaleSettings &settings) {
    try {
        const std::string text = DateTimeText(value, settings);
        return IsFieldText(text) && ReadDateTime(text, settings, kReadingYear) == value;
    } catch (const Failure &) {
        return false;
    }
}

bool DatesReadBack(const LocaleSettings &settings) {
    if (!IsFieldText(settings.shortDatePicture)) return false;
    for (const int day : kProbeDays) {
        if (!ReadsBack(day, settings)) return false;
    }
    return true;
}

bool TimesReadBack(const LocaleSettings &settings) {
    for (const int day : kProbeDays) {
        for (const long long ms : kProbeTimes) {
            if (!ReadsBack(day + static_cast<double>(ms) / 86'400'000.0, settings)) return false;
        }
    }
    return true;
}

}  // namespace

std::string ListSeparator(const LocaleSettings &settings) {
    if (!settings.listSeparator.empty()) return settings.listSeparator;
    return settings.decimalSeparator == "," ? ";" : ",";
}

LocaleSettings CheckedLocaleSettings(LocaleSettings settings) {
    const LocaleSettings defaults;
    if (!IsOneFieldCharacter(settings.listSeparator)) settings.listSeparator.clear();
    for (std::string LocaleSettings::*separator :
         {&LocaleSettings::decimalSeparator, &LocaleSettings::dateSeparator,
          &LocaleSettings::timeSeparator}) {
        if (!IsOneFieldCharacter(settings.*separator)) settings.*separator = defaults.*separator;
    }
    for (std::string LocaleSettings::*designator :
         {&LocaleSettings::amDesignator, &LocaleSettings::pmDesignator}) {
        if (!IsFieldText(settings.*designator)) settings.*designator = defaults.*designator;
    }

    TakeSeparatorFromPicture(settings);
    if (!IsOneFieldCharacter(settings.dateSeparator) || !DatesReadBack(settings)) {
        settings.shortDatePicture =
            FallbackDatePicture(ParseDatePicture(settings.shortDatePicture, settings.dateSeparator))
                .value_or(defaults.shortDatePicture);
        settings.dateSeparator = defaults.dateSeparator;
    }
    if (TimesReadBack(settings)) return settings;
    settings.timeSeparator = defaults.timeSeparator;
    settings.amDesignator = defaults.amDesignator;
    settings.pmDesignator = defaults.pmDesignator;
    if (TimesReadBack(settings)) return settings;
    LocaleSettings fallback;
    fallback.listSeparator = settings.listSeparator;
    return fallback;
}

}  // namespace qor
