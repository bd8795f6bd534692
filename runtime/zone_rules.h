#pragma once
// Time zones: the absolute time line, the rules that give a zone's local time
// at each point of it, and moving a local time along it by a real duration.
//
// A DateTime is what the local clock shows. Where the clock is put forward
// (the hour that does not exist) or back (the hour that comes twice), the
// local time alone does not name one point in time: ResolveLocal reads it by
// one rule, stated there. Durations always pass on the absolute time line, so
// a twelve-hour march across the night the clocks change lasts twelve hours
// and ends eleven or thirteen hours later on the face of the clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/datetime.h"

namespace qor {

// A point on the absolute time line: milliseconds since 30 December 1899,
// 00:00:00 UTC. In UTC its local time is the DateTime of the same
// milliseconds (TimeLineMilliseconds).
struct Instant {
    std::int64_t ms = 0;
    friend auto operator<=>(const Instant &, const Instant &) = default;
};

// The milliseconds from 30.12.1899 to 1.1.1970 (25,569 days), to reach the
// systems' clocks.
inline constexpr std::int64_t kUnixEpochMs = 25'569LL * 86'400'000;

// A zone's rules: its offset from UTC at each point in time.
class ZoneRules {
  public:
    virtual ~ZoneRules() = default;
    // Local time minus UTC, in seconds (east of Greenwich positive), at the instant.
    virtual int OffsetSecondsAt(Instant instant) const = 0;
};

using SharedZone = std::shared_ptr<const ZoneRules>;

// UTC: the zone of pages and callers that name no zone, where local times
// are points in time as they are.
const ZoneRules &ZoneWithoutChanges();

// A zone that keeps one offset all year (UTC for 0, Asia/Tokyo for 9 hours).
SharedZone FixedZone(int offsetSeconds);

// A zone by a POSIX rule, such as "CET-1CEST,M3.5.0,M10.5.0/3" (Europe/Berlin),
// "EST5EDT,M3.2.0,M11.1.0" (America/New_York) or
// "AEST-10AEDT,M10.1.0,M4.1.0/3" (Australia/Sydney): the standard name and
// its offset west of Greenwich, then the summer name, optionally its offset
// (else one hour less), and the rules of the change to summer time and back
// as Mm.w.d (the d-th weekday, 0 Sunday, of week w, 5 the last, of month m),
// Jn (day n of 1 to 365, February 29 not counted) or n (day n, 0 to 365),
// each optionally with "/time" (local time of the change, 02:00:00 without
// one). The rules apply to every year. None for a text of any other form.
SharedZone RuleZone(std::string_view rule);

// A local time together with the zone's offset at that moment, which names
// the point in time.
struct ZonedTime {
    DateTime local = 0;
    int offsetSeconds = 0;
};

// The point in time of a zoned time; none for a local time that is not a point
// in time (see TimeLineMilliseconds).
std::optional<Instant> InstantOf(const ZonedTime &time);

// The local time at an instant.
ZonedTime ZonedAt(const ZoneRules &zone, Instant instant);

// A local time as typed, read as a point in time. A time the clock shows once
// is that moment. A time in the hour that comes twice when the clock is put
// back is its first occurrence (still in summer time). A time in the hour that
// does not exist when the clock is put forward is read with the offset before
// the change, which is the later of its two possible readings: 02:30 on the
// night summer time begins in Berlin is 01:30 UTC, which the clock shows as
// 03:30. The local time returned is the one the clock shows at that point:
// the same value, bit for bit, except in a gap, where it is moved forward by
// the size of the gap. A value that is not a point in time is kept with the
// offset 0.
ZonedTime ResolveLocal(const ZoneRules &zone, DateTime local);

// How the clock shows a local time: once, not at all (the hour skipped when
// the clock is put forward) or twice (the hour repeated when it is put back),
// so that a window can say which reading ResolveLocal took.
enum class LocalShowing { Once, Skipped, Twice };
LocalShowing ShowingOf(const ZoneRules &zone, DateTime local);

// A zoned time moved by a duration (in days, either sign) along the absolute
// time line, as the clock then shows it. Where the zone's offset is the same
// at both ends, the local time is AddDuration's or SubtractDuration's, bit for
// bit; otherwise it is moved further by the change of the offset.
ZonedTime AddRealDuration(const ZoneRules &zone, const ZonedTime &time, DateTime duration);
ZonedTime SubtractRealDuration(const ZoneRules &zone, const ZonedTime &time, DateTime duration);

// Whether a lies strictly later in time than b. With the same offset at both,
// this is IsLater of their local times, to the last bit; otherwise their
// instants are compared.
bool IsLaterInTime(const ZonedTime &a, const ZonedTime &b);

}  // namespace qor
