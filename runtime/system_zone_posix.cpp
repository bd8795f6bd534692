#include <time.h>

#include <cstdint>

#include "runtime/system_zone.h"

namespace qor {

namespace {

// The C library's local time: tm_gmtoff is the offset in effect at the
// moment asked for, also where the clock is put forward or back.
class SystemRules final : public ZoneRules {
  public:
    int OffsetSecondsAt(Instant instant) const override {
        std::int64_t ms = instant.ms - kUnixEpochMs;
        std::int64_t seconds = ms / 1000;
        if (ms % 1000 < 0) --seconds;
        const auto moment = static_cast<time_t>(seconds);
        tm local{};
        if (localtime_r(&moment, &local) == nullptr) return 0;
        return static_cast<int>(local.tm_gmtoff);
    }
};

}  // namespace

Instant SystemNow() {
    timespec clock{};
    if (clock_gettime(CLOCK_REALTIME, &clock) != 0) return Instant{};
    return Instant{kUnixEpochMs + static_cast<std::int64_t>(clock.tv_sec) * 1000 +
                   clock.tv_nsec / 1'000'000};
}

SharedZone SystemZone() {
    return std::make_shared<SystemRules>();
}

}  // namespace qor
