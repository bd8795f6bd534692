#pragma once
// A castle entry: six texts joined by colons (x, y, name, horses, foot, wheels).

#include <array>
#include <string>
#include <string_view>

namespace qor {

using CastleFields = std::array<std::string, 6>;

std::string MakeCastleEntry(std::string_view x, std::string_view y, std::string_view name,
                            std::string_view horses, std::string_view foot,
                            std::string_view wheels);

// A colon moves on to the next field; colons after the fifth are dropped.
CastleFields SplitCastleEntry(std::string_view entry);

}  // namespace qor
