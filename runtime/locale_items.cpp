#include "runtime/locale_items.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/date_picture.h"

namespace qor {

namespace {

// One piece of a strftime format: a conversion with its flag, or literal text.
struct Piece {
    char conversion = 0;  // 0 for literal text
    char flag = 0;        // '-', '_', '0', ... or 0
    std::string literal;
};

// True when the text is exactly one UTF-8 encoded character.
bool IsOneCharacter(std::string_view text) {
    if (text.empty()) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    if (length == 0 || text.size() != length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

void AddLiteral(std::vector<Piece> &pieces, std::string_view text) {
    if (pieces.empty() || pieces.back().conversion != 0) pieces.push_back(Piece{});
    pieces.back().literal += text;
}

// Splits a strftime format into pieces, expanding %D, %F, %T, %R and %r
// (the latter by the 12-hour format, or the usual one when there is none).
// Flags, a field width and the E and O modifiers are taken apart from the
// conversion letter.
void ParseFormat(std::string_view format, std::string_view amPmFormat, std::vector<Piece> &pieces) {
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 == format.size()) {
            AddLiteral(pieces, format.substr(i, 1));
            ++i;
            continue;
        }
        ++i;
        char flag = 0;
        while (i < format.size() &&
               std::string_view("-_0^#+").find(format[i]) != std::string_view::npos) {
            flag = format[i];
            ++i;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
        if (i == format.size()) break;
        const char conversion = format[i];
        ++i;
        switch (conversion) {
            case '%':
                AddLiteral(pieces, "%");
                break;
            case 'n':
                AddLiteral(pieces, "\n");
                break;
            case 't':
                AddLiteral(pieces, "\t");
                break;
            case 'D':
                ParseFormat("%m/%d/%y", "", pieces);
                break;
            case 'F':
                ParseFormat("%Y-%m-%d", "", pieces);
                break;
            case 'T':
                ParseFormat("%H:%M:%S", "", pieces);
                break;
            case 'R':
                ParseFormat("%H:%M", "", pieces);
                break;
            case 'r':
                ParseFormat(amPmFormat.empty() ? "%I:%M:%S %p" : amPmFormat, "", pieces);
                break;
            default:
                pieces.push_back(Piece{conversion, flag, {}});
                break;
        }
    }
}

bool NoPadding(char flag) {
    return flag == '-' || flag == '_';
}

void AddDateLiteral(std::vector<PicturePart> &pieces, std::string_view text) {
    if (pieces.empty() || pieces.back().field) pieces.push_back(PicturePart{});
    pieces.back().text += text;
}

PicturePart Field(DateField field, const char *letters) {
    return PicturePart{field, letters};
}

// The short date picture and the date separator from the pieces of a date;
// false (and nothing changed) unless day, month and year each come once.
bool MapDatePieces(const std::vector<PicturePart> &pieces, LocaleSettings &settings) {
    int counts[3] = {0, 0, 0};
    for (const PicturePart &piece : pieces) {
        if (piece.field) ++counts[static_cast<int>(*piece.field)];
    }
    if (counts[0] != 1 || counts[1] != 1 || counts[2] != 1) return false;

    // The separator: the same single character between each pair of fields.
    // Text pieces are merged, so two fields have at most one piece between.
    std::string separator;
    bool separatorFound = true;
    std::size_t previousField = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].field) continue;
        if (previousField != pieces.size()) {
            const std::string between =
                i == previousField + 1 ? std::string() : pieces[previousField + 1].text;
            if (previousField + 1 == i || (!separator.empty() && between != separator)) {
                separatorFound = false;
            }
            separator = between;
        }
        previousField = i;
    }
    separatorFound = separatorFound && IsOneCharacter(separator);

    const std::optional<std::string> picture =
        DatePictureOf(pieces, separatorFound ? separator : std::string());
    if (!picture) return false;
    settings.shortDatePicture = *picture;
    if (separatorFound) settings.dateSeparator = separator;
    return true;
}

// A system's date format as the parts of a short date picture. Names and
// anything else a picture cannot write make the format unusable; a month name
// is still kept as the month's field, so that the locale's order is known.
struct DateFormatParts {
    std::vector<PicturePart> parts;
    bool usable = true;
};

// The short date picture and the date separator from the parts of a format.
// A format that cannot be used as it stands gives a plain picture in the
// locale's order with the default separator; one without any day, month or
// year field changes nothing.
void ApplyDateFormat(const DateFormatParts &format, LocaleSettings &settings) {
    if (format.usable && MapDatePieces(format.parts, settings)) return;
    if (const std::optional<std::string> fallback = FallbackDatePicture(format.parts)) {
        settings.shortDatePicture = *fallback;
        settings.dateSeparator = LocaleSettings{}.dateSeparator;
    }
}

// The parts of a strftime date format.
DateFormatParts PartsOfDateFormat(std::string_view format) {
    std::vector<Piece> pieces;
    ParseFormat(format, "", pieces);
    DateFormatParts date;
    for (const Piece &piece : pieces) {
        switch (piece.conversion) {
            case 0:
                AddDateLiteral(date.parts, piece.literal);
                break;
            case 'd':
                date.parts.push_back(Field(DateField::kDay, NoPadding(piece.flag) ? "d" : "dd"));
                break;
            case 'e':
                date.parts.push_back(Field(DateField::kDay, piece.flag == '0' ? "dd" : "d"));
                break;
            case 'm':
                date.parts.push_back(Field(DateField::kMonth, NoPadding(piece.flag) ? "m" : "mm"));
                break;
            case 'y':
                date.parts.push_back(Field(DateField::kYear, "yy"));
                break;
            case 'Y':
                date.parts.push_back(Field(DateField::kYear, "yyyy"));
                break;
            case 'b':
            case 'B':
            case 'h':
                date.parts.push_back(Field(DateField::kMonth, "mmmm"));  // a month name
                date.usable = false;
                break;
            default:
                date.usable = false;  // weekdays, centuries: not in a short date picture
                break;
        }
    }
    return date;
}

// The parts of a Windows short date picture ("dd.MM.yyyy").
DateFormatParts PartsOfWindowsDatePicture(std::string_view picture) {
    DateFormatParts date;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text up to the closing quote; two quotes stand for one.
            ++i;
            std::string text;
            while (i < picture.size()) {
                if (picture[i] != '\'') {
                    text += picture[i++];
                } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                    text += '\'';
                    i += 2;
                } else {
                    ++i;
                    break;
                }
            }
            AddDateLiteral(date.parts, text);
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        switch (c) {
            case 'd':
                if (run > 2) {
                    date.usable = false;  // day names
                } else {
                    date.parts.push_back(Field(DateField::kDay, run == 1 ? "d" : "dd"));
                }
                break;
            case 'M':
                date.parts.push_back(Field(DateField::kMonth, run == 1 ? "m" : "mm"));
                if (run > 2) date.usable = false;  // month names
                break;
            case 'y':
                if (run == 2) {
                    date.parts.push_back(Field(DateField::kYear, "yy"));
                } else if (run == 4 || run == 5) {
                    date.parts.push_back(Field(DateField::kYear, "yyyy"));
                } else {
                    // A year without leading zeros: two digits or all of them.
                    date.parts.push_back(Field(DateField::kYear, run == 1 ? "y" : "yyyy"));
                    date.usable = false;
                }
                break;
            case 'g':
                date.usable = false;  // eras
                break;
            default:
                AddDateLiteral(date.parts, picture.substr(i, run));
                break;
        }
        i += run;
    }
    return date;
}

std::size_t FindConversion(const std::vector<Piece> &pieces, std::string_view conversions,
                           std::size_t from = 0) {
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (pieces[i].conversion != 0 &&
            conversions.find(pieces[i].conversion) != std::string_view::npos) {
            return i;
        }
    }
    return pieces.size();
}

// Leading zero, clock, designator position and time separator from the time
// format; the 12-hour format tells where the designator goes when the time
// format has a 12-hour hour without one.
void MapTimeFormat(std::string_view format, std::string_view amPmFormat, LocaleSettings &settings) {
    std::vector<Piece> pieces;
    ParseFormat(format, amPmFormat, pieces);
    const std::size_t hour = FindConversion(pieces, "HkIl");
    if (hour == pieces.size()) return;
    const Piece &hourPiece = pieces[hour];
    switch (hourPiece.conversion) {
        case 'H':
        case 'I':
            settings.hourLeadingZero = !NoPadding(hourPiece.flag);
            break;
        default:  // 'k', 'l': padded with a blank
            settings.hourLeadingZero = hourPiece.flag == '0';
            break;
    }
    settings.clock24 = hourPiece.conversion == 'H' || hourPiece.conversion == 'k';

    // The separator: one character between hour and minutes, and the same
    // between minutes and seconds when the seconds are written.
    const std::size_t minute = FindConversion(pieces, "M", hour);
    if (minute == hour + 2 && IsOneCharacter(pieces[hour + 1].literal)) {
        const std::string &separator = pieces[hour + 1].literal;
        const std::size_t second = FindConversion(pieces, "S", minute);
        if (second == pieces.size() ||
            (second == minute + 2 && pieces[minute + 1].literal == separator)) {
            settings.timeSeparator = separator;
        }
    }

    const std::size_t designator = FindConversion(pieces, "pP");
    if (designator != pieces.size()) {
        settings.designatorFirst = designator < hour;
    } else if (!settings.clock24 && !amPmFormat.empty()) {
        std::vector<Piece> amPmPieces;
        ParseFormat(amPmFormat, "", amPmPieces);
        const std::size_t amPmHour = FindConversion(amPmPieces, "HkIl");
        const std::size_t amPmDesignator = FindConversion(amPmPieces, "pP");
        if (amPmHour != amPmPieces.size() && amPmDesignator != amPmPieces.size()) {
            settings.designatorFirst = amPmDesignator < amPmHour;
        }
    }
}

}  // namespace

LocaleSettings LocaleSettingsFromItems(const PosixLocaleItems &items) {
    LocaleSettings settings;
    if (IsOneCharacter(items.radixChar)) settings.decimalSeparator = items.radixChar;
    if (!items.dateFormat.empty()) ApplyDateFormat(PartsOfDateFormat(items.dateFormat), settings);
    if (!items.timeFormat.empty()) MapTimeFormat(items.timeFormat, items.timeFormatAmPm, settings);
    if (!items.amString.empty()) settings.amDesignator = items.amString;
    if (!items.pmString.empty()) settings.pmDesignator = items.pmString;
    return CheckedLocaleSettings(std::move(settings));
}

LocaleSettings LocaleSettingsFromWindowsItems(const WindowsLocaleItems &items) {
    LocaleSettings settings;
    if (IsOneCharacter(items.decimal)) settings.decimalSeparator = items.decimal;
    if (IsOneCharacter(items.dateSeparator)) settings.dateSeparator = items.dateSeparator;
    if (IsOneCharacter(items.timeSeparator)) settings.timeSeparator = items.timeSeparator;
    // The picture's own separator, when it has one, is the one its dates show.
    if (!items.shortDate.empty()) {
        ApplyDateFormat(PartsOfWindowsDatePicture(items.shortDate), settings);
    }
    if (items.hourLeadingZero == "0" || items.hourLeadingZero == "1") {
        settings.hourLeadingZero = items.hourLeadingZero == "1";
    }
    if (items.clock == "0" || items.clock == "1") settings.clock24 = items.clock == "1";
    if (items.designatorPosition == "0" || items.designatorPosition == "1") {
        settings.designatorFirst = items.designatorPosition == "1";
    }
    if (!items.amDesignator.empty()) settings.amDesignator = items.amDesignator;
    if (!items.pmDesignator.empty()) settings.pmDesignator = items.pmDesignator;
    if (IsOneCharacter(items.listSeparator)) settings.listSeparator = items.listSeparator;
    return CheckedLocaleSettings(std::move(settings));
}

}  // namespace qor
