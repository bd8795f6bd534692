#include "places/coordinate_pair.h"

#include <cstddef>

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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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

}  // namespace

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
