#pragma once
// The zones the system knows by name, and their rules (through QTimeZone, on
// Linux and Windows alike), for the game clock.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/game_clock.h"
#include "runtime/zone_rules.h"

namespace qor {

// The names of the zones the system knows ("Europe/Berlin"), sorted, each once.
std::vector<std::string> KnownZoneNames();

// The rules of a zone the system knows by name; none for a name it does not know.
SharedZone NamedZone(std::string_view name);

// The failure of ZoneOfSetting for a name the system does not know.
inline constexpr const char *kUnknownZone = "Unbekannte Zeitzone: ";

// The zone of a setting: the system's zone (without reading it yet) for an
// empty name, else the named one. Fails with kUnknownZone and the name.
SharedZone ZoneOfSetting(const ClockSetting &setting);

}  // namespace qor
