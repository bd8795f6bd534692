#pragma once
// A castle entry: six texts joined by colons (x, y, name, horses, foot, wheels).

#include <string>
#include <string_view>

namespace qor {

struct CastleFields {
    std::string x;
    std::string y;
    std::string name;
    std::string horses;  // the three upgrade levels
    std::string foot;
    std::string wheels;

    friend bool operator==(const CastleFields &, const CastleFields &) = default;
};

std::string MakeCastleEntry(std::string_view x, std::string_view y, std::string_view name,
                            std::string_view horses, std::string_view foot,
                            std::string_view wheels);
std::string MakeCastleEntry(const CastleFields &fields);

// A colon moves on to the next field; colons after the fifth are dropped.
CastleFields SplitCastleEntry(std::string_view entry);

// The entry as a screen reader reads it: "Heimat, 10:10, Pferde 2, Fußtruppen 1,
// Räder 0" for "10:10:Heimat:2:1:0". An empty name or coordinate is left out,
// an empty level is named alone.
std::string SpokenCastleEntry(std::string_view entry);

}  // namespace qor
