#pragma once
// Windows-1252 text, the character set of the settings file. The five bytes that
// Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of
// the same value, so every byte survives a round trip.

#include <string>
#include <string_view>

namespace qor {

// UTF-8 text of Windows-1252 bytes.
std::string Cp1252ToUtf8(std::string_view bytes);

// Windows-1252 bytes of UTF-8 text. A character that Windows-1252 cannot hold,
// or invalid UTF-8, becomes "?".
std::string Utf8ToCp1252(std::string_view text);

// The same conversions, appending to out: many entries go into one buffer
// without a string of their own.
void AppendCp1252AsUtf8(std::string &out, std::string_view bytes);
void AppendUtf8AsCp1252(std::string &out, std::string_view text);

// Whether the code point can be written in Windows-1252.
bool IsCp1252Character(char32_t codePoint);

}  // namespace qor
