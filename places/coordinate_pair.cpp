#include "places/coordinate_pair.h"

#include <cstddef>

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

bool IsWordCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Characters that join two numbers into one thing: "1.5", "1,5", "20:00",
// "1;2", "1|2", "1-2", "1/2".
bool JoinsNumbers(char c) {
    return std::string_view(".,:;|-/").find(c) != std::string_view::npos;
}

// Whether a number starting at text[begin] stands on its own on the left.
bool FreeBefore(std::string_view text, std::size_t begin) {
    if (begin == 0) return true;
    const char before = text[begin - 1];
    if (IsWordCharacter(before)) return false;
    return !(JoinsNumbers(before) && begin >= 2 && IsDigit(text[begin - 2]));
}

// Whether a number ending before text[end] stands on its own on the right.
bool FreeAfter(std::string_view text, std::size_t end) {
    if (end == text.size()) return true;
    const char after = text[end];
    if (IsWordCharacter(after)) return false;
    return !(JoinsNumbers(after) && end + 1 < text.size() && IsDigit(text[end + 1]));
}

// Where the whole number whose first digit is text[i] begins: at the minus
// sign before it, unless the sign joins a word.
std::size_t NumberBegin(std::string_view text, std::size_t i) {
    const bool hasSign = i >= 1 && text[i - 1] == '-' && (i == 1 || !IsWordCharacter(text[i - 2]));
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
