#include "runtime/posix_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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

// Literal text for the short date picture: in quotes when it holds a letter, a
// quote or "/". False when it cannot be quoted.
bool AppendPictureLiteral(std::string &picture, const std::string &literal) {
    bool needsQuotes = false;
    for (const char c : literal) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '"' || c == '\'' || c == '/') {
            needsQuotes = true;
        }
    }
    if (!needsQuotes) {
        picture += literal;
        return true;
    }
    const bool hasDouble = literal.find('"') != std::string::npos;
    const bool hasSingle = literal.find('\'') != std::string::npos;
    if (hasDouble && hasSingle) return false;
    const char quote = hasDouble ? '\'' : '"';
    picture += quote;
    picture += literal;
    picture += quote;
    return true;
}

// The short date picture and the date separator from the date format; false
// (and nothing changed) when the format does not map.
bool MapDateFormat(std::string_view format, LocaleSettings &settings) {
    std::vector<Piece> pieces;
    ParseFormat(format, "", pieces);
    int days = 0;
    int months = 0;
    int years = 0;
    for (const Piece &piece : pieces) {
        switch (piece.conversion) {
            case 0:
                break;
            case 'd':
            case 'e':
                ++days;
                break;
            case 'm':
                ++months;
                break;
            case 'y':
            case 'Y':
                ++years;
                break;
            default:
                return false;  // names, weekdays, centuries: not in a short date picture
        }
    }
    if (days != 1 || months != 1 || years != 1) return false;

    // The separator: the same single character between each pair of fields.
    // Literal pieces are merged, so two fields have at most one piece between.
    std::string separator;
    bool separatorFound = true;
    std::size_t previousField = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].conversion == 0) continue;
        if (previousField != pieces.size()) {
            const std::string between =
                i == previousField + 1 ? std::string() : pieces[previousField + 1].literal;
            if (previousField + 1 == i || (!separator.empty() && between != separator)) {
                separatorFound = false;
            }
            separator = between;
        }
        previousField = i;
    }
    separatorFound = separatorFound && IsOneCharacter(separator);

    std::string picture;
    for (const Piece &piece : pieces) {
        switch (piece.conversion) {
            case 0:
                if (separatorFound && piece.literal == separator) {
                    picture += '/';
                } else if (!AppendPictureLiteral(picture, piece.literal)) {
                    return false;
                }
                break;
            case 'd':
                picture += NoPadding(piece.flag) ? "d" : "dd";
                break;
            case 'e':
                picture += piece.flag == '0' ? "dd" : "d";
                break;
            case 'm':
                picture += NoPadding(piece.flag) ? "m" : "mm";
                break;
            case 'y':
                picture += "yy";
                break;
            default:  // 'Y'
                picture += "yyyy";
                break;
        }
    }
    settings.shortDatePicture = picture;
    if (separatorFound) settings.dateSeparator = separator;
    return true;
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

// "C" and "POSIX", with or without an encoding or modifier.
bool IsPlainLocaleName(std::string_view name) {
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

struct FreeLocale {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale>;

// The categories of mask from the named locale; empty when it is not installed.
OwnedLocale NewLocale(int mask, const char *name) {
    return OwnedLocale(newlocale(mask, name, locale_t{}));
}

std::string Item(nl_item item, locale_t locale) {
    const char *text = nl_langinfo_l(item, locale);
    return text == nullptr ? std::string() : std::string(text);
}

LocaleSettings SettingsFor(const char *numericName, const char *timeName) {
    PosixLocaleItems items;
    if (!IsPlainLocaleName(numericName)) {
        if (const OwnedLocale numeric = NewLocale(LC_NUMERIC_MASK, numericName)) {
            items.radixChar = Item(RADIXCHAR, numeric.get());
        }
    }
    if (!IsPlainLocaleName(timeName)) {
        if (const OwnedLocale time = NewLocale(LC_TIME_MASK, timeName)) {
            items.dateFormat = Item(D_FMT, time.get());
            items.timeFormat = Item(T_FMT, time.get());
            items.timeFormatAmPm = Item(T_FMT_AMPM, time.get());
            items.amString = Item(AM_STR, time.get());
            items.pmString = Item(PM_STR, time.get());
        }
    }
    return LocaleSettingsFromItems(items);
}

// The locale a category takes from the environment.
const char *EnvironmentLocaleName(const char *categoryVariable) {
    for (const char *variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

LocaleSettings LocaleSettingsFromItems(const PosixLocaleItems &items) {
    LocaleSettings settings;
    if (IsOneCharacter(items.radixChar)) settings.decimalSeparator = items.radixChar;
    if (!items.dateFormat.empty()) MapDateFormat(items.dateFormat, settings);
    if (!items.timeFormat.empty()) MapTimeFormat(items.timeFormat, items.timeFormatAmPm, settings);
    if (!items.amString.empty()) settings.amDesignator = items.amString;
    if (!items.pmString.empty()) settings.pmDesignator = items.pmString;
    return CheckedLocaleSettings(std::move(settings));
}

LocaleSettings ProcessLocaleSettings() {
    return SettingsFor(EnvironmentLocaleName("LC_NUMERIC"), EnvironmentLocaleName("LC_TIME"));
}

LocaleSettings LocaleSettingsOf(const char *localeName) {
    if (localeName == nullptr) return LocaleSettings{};
    if (*localeName == '\0') return ProcessLocaleSettings();
    return SettingsFor(localeName, localeName);
}

}  // namespace qor
