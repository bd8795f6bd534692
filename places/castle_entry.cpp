/*
 * Joins six texts into one colon-separated entry, splits such an entry again and turns it into a
 * sentence to be read aloud. Splitting accepts any text and never fails: missing fields stay empty
 * and surplus colons vanish. The spoken form goes through the same split, so both agree on which
 * text belongs to which field.
 */
#include "places/castle_entry.h"

#include <cstddef>
#include <utility>

namespace qor {

// Nothing is escaped: a colon inside a part would count as a separator when the entry is split,
// and push the later parts one field on.
std::string MakeCastleEntry(std::string_view x, std::string_view y, std::string_view name,
                            std::string_view horses, std::string_view foot,
                            std::string_view wheels) {
    std::string entry;
    entry.reserve(x.size() + y.size() + name.size() + horses.size() + foot.size() + wheels.size() +
                  5);
    entry.append(x).append(":").append(y).append(":").append(name);
    entry.append(":").append(horses).append(":").append(foot).append(":").append(wheels);
    return entry;
}

std::string MakeCastleEntry(const CastleFields &fields) {
    return MakeCastleEntry(fields.x, fields.y, fields.name, fields.horses, fields.foot,
                           fields.wheels);
}

CastleFields SplitCastleEntry(std::string_view entry) {
    CastleFields fields;
    std::string *const inOrder[] = {&fields.x,      &fields.y,    &fields.name,
                                    &fields.horses, &fields.foot, &fields.wheels};
    std::size_t field = 0;
    std::size_t start = 0;
    // Each colon ends a field until the last one is reached; the last field
    // takes the rest of the text with its colons dropped.
    while (field < 5) {
        const std::size_t colon = entry.find(':', start);
        if (colon == std::string_view::npos) break;
        inOrder[field]->assign(entry.substr(start, colon - start));
        start = colon + 1;
        ++field;
    }
    // field is the number of colons used as separators, 0 to 5, so it always names a valid slot.
    // Below 5 the search ran out of colons and the rest is copied whole; at 5 surplus colons may
    // follow, so "1:2:a:3:4:5:6" ends with wheels "56".
    std::string &rest = *inOrder[field];
    rest.reserve(entry.size() - start);
    for (std::size_t i = start; i < entry.size(); ++i) {
        if (field < 5 || entry[i] != ':') rest += entry[i];
    }
    return fields;
}

std::string SpokenCastleEntry(std::string_view entry) {
    const CastleFields castle = SplitCastleEntry(entry);
    std::string spoken;
    const auto add = [&spoken](std::string_view part) {
        if (!spoken.empty()) spoken += ", ";
        spoken += part;
    };
    if (!castle.name.empty()) add(castle.name);
    std::string place = castle.x;
    // The colon needs both coordinates: x "10" alone gives "10", y "7" alone gives "7".
    if (!castle.y.empty()) place += (place.empty() ? "" : ":") + castle.y;
    if (!place.empty()) add(place);
    // The pairs hold references into castle, which must outlive this array.
    const std::pair<const char *, const std::string &> levels[] = {
        {"Pferde", castle.horses}, {"Fußtruppen", castle.foot}, {"Räder", castle.wheels}};
    for (const auto &[label, level] : levels) {
        add(level.empty() ? std::string(label) : std::string(label) + " " + level);
    }
    return spoken;
}

}  // namespace qor
