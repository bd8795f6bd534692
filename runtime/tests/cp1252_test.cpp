#include "runtime/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1252ToUtf8(byte);
        EXPECT_EQ(Utf8ToCp1252(utf8), byte) << "byte " << b;
    }
    // All bytes in one text, so the conversion does not lose its place.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

struct Pair {
    std::string bytes;
    std::string utf8;
};

TEST(Cp1252, KnownCharacters) {
    const Pair cases[] = {
        {"Nordburg", "Nordburg"},
        {"\xE4\xF6\xFC\xDF", "äöüß"},
        {"\xC4\xD6\xDC", "ÄÖÜ"},
        {"S\xFC"
         "dwacht",
         "Südwacht"},
        {"\x80", "€"},
        {"\x8A\x9F", "ŠŸ"},
        {"\x93"
         "a\x94",
         "“a”"},
        {"\xA0", "\xC2\xA0"},
        {"\xFF", "ÿ"},
        // The bytes without a character of their own: C1 controls.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Pair &c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
    }
}

TEST(Cp1252, UnrepresentableAndInvalidTextBecomesQuestionMarks) {
    const Pair cases[] = {
        {"?", "Ω"},  // Greek, not in the set
        {"a?b",
         "a\xF0\x9F\x98\x80"
         "b"},                         // four-byte character
        {"?", "\xC2\x80"},             // U+0080: byte 80 is the euro sign
        {"?", "\xC2\x9E"},             // U+009E: byte 9E is ž
        {"?x", "\xFFx"},               // not a lead byte
        {"?x", "\x80x"},               // stray continuation byte
        {"?x", "\xC3x"},               // sequence cut short
        {"?", "\xE2\x82"},             // cut short at the end
        {"??", "\xC0\xAF"},            // overlong "/"
        {"???", "\xED\xA0\x80"},       // surrogate
        {"????", "\xF4\x90\x80\x80"},  // beyond U+10FFFF
        {"\xE4?\xF6", "ä\xC3ö"},       // the text around survives
    };
    for (const Pair &c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
}

TEST(Cp1252, WhichCharactersFit) {
    EXPECT_TRUE(IsCp1252Character(U'A'));
    EXPECT_TRUE(IsCp1252Character(0));
    EXPECT_TRUE(IsCp1252Character(U'ß'));
    EXPECT_TRUE(IsCp1252Character(U'ÿ'));
    EXPECT_TRUE(IsCp1252Character(U'€'));
    EXPECT_TRUE(IsCp1252Character(U'™'));
    EXPECT_TRUE(IsCp1252Character(0x81));
    EXPECT_TRUE(IsCp1252Character(0x9D));
    EXPECT_FALSE(IsCp1252Character(0x80));
    EXPECT_FALSE(IsCp1252Character(0x9F));
    EXPECT_FALSE(IsCp1252Character(0x100));
    EXPECT_FALSE(IsCp1252Character(U'Ω'));
    EXPECT_FALSE(IsCp1252Character(0x1F600));
    EXPECT_FALSE(IsCp1252Character(0x110000));
}

// The conversion goes a word at a time: a high byte at every place of texts
// of every length up to three words, appended behind earlier text.
TEST(Cp1252, AppendingMatchesByteForByte) {
    for (std::size_t length = 0; length <= 24; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char high : {'\x80', '\x81', '\xE4', '\xFF'}) {
                std::string bytes;
                for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + i);
                if (place < length) bytes[place] = high;
                if (length > 2 && place + 2 < length) bytes[length - 1] = '\x9F';
                std::string expected = "before";
                for (const char b : bytes) expected += Cp1252ToUtf8(std::string(1, b));
                std::string out = "before";
                AppendCp1252AsUtf8(out, bytes);
                EXPECT_EQ(out, expected) << "length " << length << ", high byte at " << place;
                std::string back = "x";
                AppendUtf8AsCp1252(back, out.substr(6));
                EXPECT_EQ(back, "x" + bytes);
            }
        }
    }
}

}  // namespace
}  // namespace qor
