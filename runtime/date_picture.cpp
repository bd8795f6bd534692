/*
 * Turns a date picture into a list of parts and does the rest of the work on that list: writing
 * the picture back, finding the order of day, month and year, choosing a plain substitute picture,
 * or writing a date. Parsing puts the caller's date separator in place of "/", so DatePictureOf
 * needs the same separator to restore it. DateByPicture parses its picture anew on each call, and
 * nothing is kept between calls.
 */
#include "runtime/date_picture.h"

#include <cstddef>

#include "runtime/text_steps.h"

namespace qor {

namespace {

std::optional<DateField> FieldOfLetter(char c) {
    switch (AsciiLower(c)) {
        case 'd':
            return DateField::kDay;
        case 'm':
            return DateField::kMonth;
        case 'y':
            return DateField::kYear;
        default:
            return std::nullopt;
    }
}

// Bytes of non-ASCII UTF-8 characters do not count as letters, so such text stays unquoted.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Text for a picture: in quotes when it holds a letter, a quote or "/". False
// when it cannot be quoted.
bool AppendPictureText(std::string &picture, std::string_view text) {
    bool needsQuotes = false;
    for (const char c : text) {
        if (IsAsciiLetter(c) || c == '"' || c == '\'' || c == '/') needsQuotes = true;
    }
    if (!needsQuotes) {
        picture += text;
        return true;
    }
    const bool hasDouble = text.find('"') != std::string_view::npos;
    const bool hasSingle = text.find('\'') != std::string_view::npos;
    // A quoted piece ends at the next quote of its own kind, so one pair cannot enclose both
    // kinds. The picture is still unchanged here.
    if (hasDouble && hasSingle) return false;
    const char quote = hasDouble ? '\'' : '"';
    picture += quote;
    picture += text;
    picture += quote;
    return true;
}

}  // namespace

std::vector<PicturePart> ParseDatePicture(std::string_view picture,
                                          std::string_view dateSeparator) {
    std::vector<PicturePart> parts;
    // Appends to the last part if that is text, so two text parts never stand side by side. An
    // empty piece, such as an empty separator, adds nothing.
    const auto text = [&parts](std::string_view piece) {
        if (piece.empty()) return;
        if (parts.empty() || parts.back().field) parts.push_back(PicturePart{});
        parts.back().text += piece;
    };
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = picture.find(c, i + 1);
            // An unclosed quote takes the rest: in "yy'a" the quote at 2 finds no partner, end
            // becomes 4, the text is "a" and the loop stops.
            const std::size_t end = close == std::string_view::npos ? picture.size() : close;
            text(picture.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? end : close + 1;
        } else if (c == '/') {
            text(dateSeparator);
            ++i;
        } else if (const std::optional<DateField> field = FieldOfLetter(c)) {
            // Compares fields, not characters, so "Mm" is one run while "dm" gives two parts.
            std::size_t run = 1;
            while (i + run < picture.size() && FieldOfLetter(picture[i + run]) == field) ++run;
            parts.push_back(PicturePart{field, std::string(picture.substr(i, run))});
            i += run;
        } else {
            // Single bytes are enough: those of a multi-byte character join again in the same text
            // part.
            text(picture.substr(i, 1));
            ++i;
        }
    }
    return parts;
}

std::optional<std::string> DatePictureOf(const std::vector<PicturePart> &parts,
                                         std::string_view dateSeparator) {
    std::string picture;
    for (const PicturePart &part : parts) {
        if (part.field) {
            picture += part.text;
        } else if (!dateSeparator.empty() && part.text == dateSeparator) {
            picture += '/';
        } else if (!AppendPictureText(picture, part.text)) {
            return std::nullopt;
        }
    }
    return picture;
}

DateOrder DateOrderOf(const std::vector<PicturePart> &parts) {
    for (const PicturePart &part : parts) {
        if (!part.field) continue;
        switch (*part.field) {
            case DateField::kDay:
                return DateOrder::kDayMonthYear;
            case DateField::kMonth:
                return DateOrder::kMonthDayYear;
            case DateField::kYear:
                return DateOrder::kYearMonthDay;
        }
    }
    return DateOrder::kMonthDayYear;
}

std::optional<std::string> FallbackDatePicture(const std::vector<PicturePart> &parts) {
    bool anyField = false;
    bool fullYear = false;
    for (const PicturePart &part : parts) {
        if (!part.field) continue;
        anyField = true;
        if (*part.field == DateField::kYear && part.text.size() >= 3) fullYear = true;
    }
    // DateOrderOf answers month-day-year for a picture without fields too, so that case has to be
    // caught before the switch.
    if (!anyField) return std::nullopt;
    const char *year = fullYear ? "yyyy" : "yy";
    switch (DateOrderOf(parts)) {
        case DateOrder::kDayMonthYear:
            return std::string("dd/mm/") + year;
        case DateOrder::kMonthDayYear:
            return std::string("mm/dd/") + year;
        case DateOrder::kYearMonthDay:
            return std::string(year) + "/mm/dd";
    }
    return std::nullopt;
}

std::string DateByPicture(int year, unsigned month, unsigned day, std::string_view picture,
                          std::string_view dateSeparator) {
    std::string out;
    for (const PicturePart &part : ParseDatePicture(picture, dateSeparator)) {
        if (!part.field) {
            out += part.text;
            continue;
        }
        const std::size_t letters = part.text.size();
        switch (*part.field) {
            case DateField::kDay:
                // Day 5 gives "5" for "d" and "05" for "dd"; longer runs such as "ddd" also give
                // the number, not a name.
                AppendZeroPadded(out, day, letters >= 2 ? 2 : 1);
                break;
            case DateField::kMonth:
                AppendZeroPadded(out, month, letters >= 2 ? 2 : 1);
                break;
            case DateField::kYear:
                if (letters >= 3) {
                    AppendZeroPadded(out, year, 4);
                } else {
                    // 2005 % 100 is 5, padded to "05", even for a single "y".
                    AppendZeroPadded(out, year % 100, 2);
                }
                break;
        }
    }
    return out;
}

}  // namespace qor
