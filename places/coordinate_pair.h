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

// The pair a pasted text stands for: the text as a pair by itself
// (ParseCoordinatePair), or else the one pair in the game's own form inside
// it, as in "Dorf (13|14) K45" or "Angriff auf 530|377 um 20:00": two whole
// numbers joined by "|", blanks allowed around the bar, brackets or not. A
// number there is a run of digits, with a minus sign before it unless the sign
// joins a word ("Dorf-13|14" is 13 and 14); it must not continue a word, a
// decimal number, a time or another pair ("K45|3", "1.5|3", "1|2|3" hold no
// pair; nor does "1|2| 3": blanks around a bar still join a chain). Letters
// beyond ASCII are letters of words ("Kä45|3" and "5|9Ä" hold no pair,
// "Größe 5|3" holds 5 and 3); punctuation and symbols beyond ASCII, such as
// quotes, dashes and arrows, are not. None when the text holds no such pair or
// more than one, and for pairs joined by ":" or ";" inside a longer text ("um
// 12:30 oder 13:40").
std::optional<CoordinatePair> PastedCoordinatePair(std::string_view text);

}  // namespace qor
