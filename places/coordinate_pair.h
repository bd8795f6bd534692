#pragma once
// A coordinate pair as players copy it from the game or a chat: "512|390",
// "(512|390)", "512:390", "512;390".

#include <optional>
#include <string>
#include <string_view>

namespace qor {

struct CoordinatePair {
    std::string x;  // the digits as written, with a leading minus sign if any
    std::string y;

    friend bool operator==(const CoordinatePair &, const CoordinatePair &) = default;
};

// The pair when text (UTF-8) holds exactly two whole numbers, joined by "|",
// ":" or ";" with blanks allowed on either side, and around them only blanks,
// opening brackets before and closing brackets after. Blanks are spaces, tabs,
// line breaks, no-break spaces and the invisible direction and zero-width
// marks that web pages put around numbers. Anything else gives no pair.
std::optional<CoordinatePair> ParseCoordinatePair(std::string_view text);

}  // namespace qor
