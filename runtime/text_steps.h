#pragma once
// Small steps over text that the number and date readers and writers share:
// ASCII digits and letters, UTF-8 characters, padded numbers.

#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The letter in lower case for an ASCII capital; any other byte as it is.
inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the byte starts a UTF-8 character (it is no continuation byte).
inline bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The length in bytes of the first UTF-8 character of a text that is not empty.
inline std::size_t FirstCharacterLength(std::string_view text) {
    std::size_t length = 1;
    while (length < text.size() && !StartsCharacter(text[length])) ++length;
    return length;
}

// The number with leading zeros up to width digits.
inline void AppendZeroPadded(std::string &out, long long value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace qor
