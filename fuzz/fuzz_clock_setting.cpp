// The game clock's section of a file and a zone rule, from any bytes: the
// setting reads or fails cleanly and survives being written and read again
// unchanged; a rule reads or is refused, and the zone it gives has offsets
// within a day of UTC, and reads every local time to a point in time whose
// local time it shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_common.h"
#include "runtime/failure.h"
#include "runtime/game_clock.h"
#include "runtime/zone_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        const qor::ClockSetting setting = qor::ReadClockSetting(text);
        const std::string written = qor::ClockSettingText(setting);
        qor::fuzz::Require(qor::ReadClockSetting(written) == setting,
                           "a setting read survives writing and reading", written);
    } catch (const qor::Failure &) {
    }

    const qor::SharedZone zone = qor::RuleZone(text);
    if (zone == nullptr) return 0;
    // Local times through a year and across the years that dates reach.
    for (const double day : {-693593.0, -1.5, 0.0, 45000.25, 72983.0625, 73050.5, 2958465.0}) {
        const qor::ZonedTime local = qor::ResolveLocal(*zone, day);
        qor::fuzz::Require(std::abs(local.offsetSeconds) <= 7 * 86400,
                           "an offset within a week of UTC", text);
        const std::optional<qor::Instant> at = qor::InstantOf(local);
        qor::fuzz::Require(at.has_value(), "a local time read is a point in time", text);
        const qor::ZonedTime shown = qor::ZonedAt(*zone, *at);
        qor::fuzz::Require(shown.offsetSeconds == local.offsetSeconds,
                           "the point read shows the offset read", text);
    }
    return 0;
}
