#pragma once
// UTF-8 to and from the UTF-16 texts of the Windows API (Windows only).

#include <string>
#include <string_view>

namespace qor {

// Malformed input becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace qor
