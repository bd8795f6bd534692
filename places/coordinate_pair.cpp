#include "places/coordinate_pair.h"

#include <cstddef>
#include <optional>

#include "runtime/text_steps.h"

namespace qor {
namespace {

// The length in bytes of the blank that starts at text[i], or 0.
std::size_t BlankLength(std::string_view text, std::size_t i) {
    const std::string_view rest = text.substr(i);
    if (rest.empty()) return 0;
    switch (rest[0]) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\v':
        case '\f':
            return 1;
        default:
            break;
    }
    if (rest.starts_with("\xC2\xA0")) return 2;      // no-break space
    if (rest.starts_with("\xEF\xBB\xBF")) return 3;  // zero-width no-break space
    if (rest.size() >= 3 && rest[0] == '\xE2') {
        const auto second = static_cast<unsigned char>(rest[1]);
        const auto third = static_cast<unsigned char>(rest[2]);
        // U+200B..U+200F zero-width spaces and direction marks,
        // U+202A..U+202F direction embeddings and the narrow no-break space
        if (second == 0x80 &&
            ((third >= 0x8B && third <= 0x8F) || (third >= 0xAA && third <= 0xAF)))
            return 3;
        // U+2066..U+2069 direction isolates
        if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
    }
    return 0;
}

// Skips blanks and any of the given brackets.
void SkipBlanksAnd(std::string_view text, std::size_t &i, std::string_view brackets) {
    while (i < text.size()) {
        if (const std::size_t blank = BlankLength(text, i); blank > 0) {
            i += blank;
        } else if (brackets.find(text[i]) != std::string_view::npos) {
            ++i;
        } else {
            return;
        }
    }
}

// An optional minus sign and at least one digit.
std::optional<std::string> WholeNumber(std::string_view text, std::size_t &i) {
    const std::size_t begin = i;
    std::size_t end = i;
    if (end < text.size() && text[end] == '-') ++end;
    const std::size_t digits = end;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == digits) return std::nullopt;
    i = end;
    return std::string(text.substr(begin, end - begin));
}

// Where the character that ends just before text[end] starts (UTF-8).
std::size_t CharacterStartBefore(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return start;
}

// The code point of the UTF-8 character that starts at text[i] and ends
// before text[end]; none when those bytes are no such character.
std::optional<char32_t> CodePoint(std::string_view text, std::size_t i, std::size_t end) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && lead < 0xC2) return std::nullopt;
    if (lead > 0xF4 || end - i != length) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = i + 1; k < end; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

// Punctuation, symbols, arrows and pictographs beyond ASCII: they separate
// words as ASCII punctuation does (quotes, dashes, arrows, emoji).
bool IsPunctuationOrSymbol(char32_t code) {
    const struct {
        char32_t first, last;
    } ranges[] = {
        {0x80, 0xA9},     {0xAB, 0xB4},       {0xB6, 0xB9},     {0xBB, 0xBF},     {0xD7, 0xD7},
        {0xF7, 0xF7},     {0x2000, 0x2BFF},   {0x2E00, 0x2E7F}, {0x3000, 0x303F}, {0xFE00, 0xFE1F},
        {0xFE30, 0xFE6F}, {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
        {0xFFF0, 0xFFFF}, {0x1F000, 0x1FBFF},
    };
    for (const auto &range : ranges) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

// Whether the character that starts at text[begin] and ends before text[end]
// belongs to a word: ASCII letters, digits and "_", and every character
// beyond ASCII that is no blank, punctuation or symbol ("ä", "ß", "Ж"). Bytes
// that make no character count as a word's too.
bool IsWordCharacter(std::string_view text, std::size_t begin, std::size_t end) {
    const auto first = static_cast<unsigned char>(text[begin]);
    if (first < 0x80) {
        const char c = text[begin];
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    if (BlankLength(text, begin) == end - begin) return false;
    const std::optional<char32_t> code = CodePoint(text, begin, end);
    return !code || !IsPunctuationOrSymbol(*code);
}

// Whether the character that starts at text[i] belongs to a word.
bool WordCharacterAt(std::string_view text, std::size_t i) {
    std::size_t end = i + 1;
    while (end < text.size() && end - i < 4 &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return IsWordCharacter(text, i, end);
}

// Whether the character that ends just before text[end] belongs to a word.
bool WordCharacterBefore(std::string_view text, std::size_t end) {
    return IsWordCharacter(text, CharacterStartBefore(text, end), end);
}

// Characters that join two numbers into one thing: "1.5", "1,5", "20:00",
// "1;2", "1|2", "1-2", "1/2".
bool JoinsNumbers(char c) {
    return std::string_view(".,:;|-/").find(c) != std::string_view::npos;
}

// Where the blanks that end just before text[end] begin.
std::size_t SkipBlanksBack(std::string_view text, std::size_t end) {
    while (end > 0) {
        const std::size_t start = CharacterStartBefore(text, end);
        if (BlankLength(text, start) != end - start) break;
        end = start;
    }
    return end;
}

// Whether a whole number (a minus sign or a digit) starts at text[i].
bool NumberStartsAt(std::string_view text, std::size_t i) {
    if (i < text.size() && text[i] == '-') ++i;
    return i < text.size() && IsDigit(text[i]);
}

// Whether a number starting at text[begin] stands on its own on the left: no
// word before it, no number joined to it ("1.5", "20:00") and no pair's bar
// with a number before it, blanks or not ("1 |2|3").
bool FreeBefore(std::string_view text, std::size_t begin) {
    if (begin == 0) return true;
    if (WordCharacterBefore(text, begin)) return false;
    const char before = text[begin - 1];
    if (JoinsNumbers(before) && begin >= 2 && IsDigit(text[begin - 2])) return false;
    const std::size_t bar = SkipBlanksBack(text, begin);
    if (bar == 0 || text[bar - 1] != '|') return true;
    const std::size_t number = SkipBlanksBack(text, bar - 1);
    return number == 0 || !IsDigit(text[number - 1]);
}

// Whether a number ending before text[end] stands on its own on the right: no
// word after it, no number joined to it and no bar with a number after it,
// blanks or not ("1|2| 3").
bool FreeAfter(std::string_view text, std::size_t end) {
    if (end == text.size()) return true;
    if (WordCharacterAt(text, end)) return false;
    const char after = text[end];
    if (JoinsNumbers(after) && end + 1 < text.size() && IsDigit(text[end + 1])) return false;
    std::size_t bar = end;
    SkipBlanksAnd(text, bar, "");
    if (bar == text.size() || text[bar] != '|') return true;
    std::size_t number = bar + 1;
    SkipBlanksAnd(text, number, "");
    return !NumberStartsAt(text, number);
}

// Where the whole number whose first digit is text[i] begins: at the minus
// sign before it, unless the sign joins a word.
std::size_t NumberBegin(std::string_view text, std::size_t i) {
    const bool hasSign =
        i >= 1 && text[i - 1] == '-' && (i == 1 || !WordCharacterBefore(text, i - 1));
    return hasSign ? i - 1 : i;
}

std::size_t DigitsEnd(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// The pair "x|y" whose x has its first digit at text[i].
std::optional<CoordinatePair> BarPairAt(std::string_view text, std::size_t i) {
    const std::size_t xBegin = NumberBegin(text, i);
    if (!FreeBefore(text, xBegin)) return std::nullopt;
    const std::size_t xEnd = DigitsEnd(text, i);
    std::size_t j = xEnd;
    SkipBlanksAnd(text, j, "");
    if (j == text.size() || text[j] != '|') return std::nullopt;
    ++j;
    SkipBlanksAnd(text, j, "");
    const std::size_t yBegin = j;
    if (j < text.size() && text[j] == '-') ++j;
    const std::size_t yEnd = DigitsEnd(text, j);
    if (yEnd == j || !FreeAfter(text, yEnd)) return std::nullopt;
    return CoordinatePair{std::string(text.substr(xBegin, xEnd - xBegin)),
                          std::string(text.substr(yBegin, yEnd - yBegin))};
}

}  // namespace

std::optional<CoordinatePair> PastedCoordinatePair(std::string_view text) {
    if (std::optional<CoordinatePair> pair = ParseCoordinatePair(text)) return pair;
    std::optional<CoordinatePair> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first digit of each run of digits.
        if (!IsDigit(text[i]) || (i > 0 && IsDigit(text[i - 1]))) continue;
        if (std::optional<CoordinatePair> pair = BarPairAt(text, i)) {
            if (found) return std::nullopt;  // a second pair: none is meant
            found = std::move(pair);
        }
    }
    return found;
}

std::optional<CoordinatePair> ParseCoordinatePair(std::string_view text) {
    std::size_t i = 0;
    SkipBlanksAnd(text, i, "([{");
    std::optional<std::string> x = WholeNumber(text, i);
    if (!x) return std::nullopt;
    SkipBlanksAnd(text, i, "");
    if (i == text.size() || std::string_view("|:;").find(text[i]) == std::string_view::npos) {
        return std::nullopt;
    }
    ++i;
    SkipBlanksAnd(text, i, "");
    std::optional<std::string> y = WholeNumber(text, i);
    if (!y) return std::nullopt;
    SkipBlanksAnd(text, i, ")]}");
    if (i != text.size()) return std::nullopt;
    return CoordinatePair{std::move(*x), std::move(*y)};
}

}  // namespace qor
