#include "runtime/cp1252.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qor {

namespace {

// Code points of the bytes 80 to 9F. The five bytes without a character of
// their own keep the C1 control of the same value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte for a code point, or -1 when there is none.
int ByteOfCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The UTF-8 form of each byte from 80 to FF: two or three bytes.
struct Utf8Form {
    char bytes[3];
    unsigned char length;
};

constexpr std::array<Utf8Form, 128> MakeHighByteForms() {
    std::array<Utf8Form, 128> forms{};
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const char32_t cp = byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
        Utf8Form &form = forms[byte - 0x80];
        if (cp < 0x800) {
            form.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            form.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            form.length = 2;
        } else {
            form.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            form.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            form.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            form.length = 3;
        }
    }
    return forms;
}

constexpr std::array<Utf8Form, 128> kHighByteForms = MakeHighByteForms();

// A word read from memory, as if read on a little-endian machine.
std::uint64_t ToLittleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
        return swapped;
    }
    return word;
}

// Length of the run of ASCII bytes at the start of text.
std::size_t AsciiRun(std::string_view text) {
    std::size_t length = 0;
    // Eight bytes at a time while none has its high bit set.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (length + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + length, sizeof word);
        if ((word & kHighBits) != 0) break;
        length += 8;
    }
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80) ++length;
    return length;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8AsCp1252(out, text);
    return out;
}

void AppendCp1252AsUtf8(std::string &out, std::string_view bytes) {
    // Written in place: room for the longest outcome (three bytes each) and a
    // word of slack, then cut to what was written.
    constexpr std::size_t kWord = 8;
    const std::size_t start = out.size();
    out.resize(start + 3 * bytes.size() + kWord);
    char *to = out.data() + start;
    const char *from = bytes.data();
    const char *const end = from + bytes.size();
    while (from < end) {
        // ASCII is the same in both; it is copied a word at a time, the last
        // one padded with zeros.
        const auto left = static_cast<std::size_t>(end - from);
        std::uint64_t word = 0;
        std::memcpy(&word, from, left < kWord ? left : kWord);
        std::memcpy(to, &word, kWord);
        const std::uint64_t high = ToLittleEndian(word) & 0x8080808080808080ULL;
        const auto ascii = static_cast<std::size_t>(high == 0 ? kWord : std::countr_zero(high) / 8);
        if (ascii >= left) {
            to += left;
            break;
        }
        from += ascii;
        to += ascii;
        if (ascii == kWord) continue;
        const Utf8Form &form = kHighByteForms[static_cast<unsigned char>(*from++) - 0x80];
        std::memcpy(to, form.bytes, 3);
        to += form.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void AppendUtf8AsCp1252(std::string &out, std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        const std::size_t ascii = AsciiRun(text.substr(i));
        out.append(text.data() + i, ascii);
        i += ascii;
        if (i == n) break;
        const unsigned char lead = byteAt(i);
        // Length and the allowed range of the second byte (which rules out
        // overlong forms, surrogates and values beyond U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        // A broken sequence becomes one "?" for the bytes that fitted so far.
        std::size_t k = 1;
        for (; k < length; ++k) {
            if (i + k >= n) break;
            const unsigned char b = byteAt(i + k);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k < length) {
            out += '?';
            i += k;
            continue;
        }
        const int byte = ByteOfCodePoint(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += length;
    }
}

bool IsCp1252Character(char32_t codePoint) {
    return ByteOfCodePoint(codePoint) >= 0;
}

}  // namespace qor
