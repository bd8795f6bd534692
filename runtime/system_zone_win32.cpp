#include <windows.h>

#include <cstdint>
#include <mutex>

#include "runtime/system_zone.h"

namespace qor {

namespace {

// FILETIME counts 100 ns since 1 January 1601; 30.12.1899 is 109,205 days later.
constexpr std::int64_t kFileTimeEpochMs = 109'205LL * 86'400'000;

ULARGE_INTEGER Wide(const FILETIME &time) {
    ULARGE_INTEGER wide{};
    wide.LowPart = time.dwLowDateTime;
    wide.HighPart = time.dwHighDateTime;
    return wide;
}

// The zone set in Windows, with the rules it has for each year.
class SystemRules final : public ZoneRules {
  public:
    int OffsetSecondsAt(Instant instant) const override {
        std::call_once(read_, [this] { GetDynamicTimeZoneInformation(&zone_); });
        std::int64_t seconds = instant.ms / 1000;
        if (instant.ms % 1000 < 0) --seconds;
        const std::int64_t fileMs = seconds * 1000 + kFileTimeEpochMs;
        if (fileMs < 0) return 0;
        ULARGE_INTEGER wide{};
        wide.QuadPart = static_cast<ULONGLONG>(fileMs) * 10'000;
        const FILETIME utcFile{wide.LowPart, wide.HighPart};
        SYSTEMTIME utc{};
        if (!FileTimeToSystemTime(&utcFile, &utc)) return 0;
        // The zone's rules of that year (Windows keeps a rule a year where
        // they changed), else the zone's present rules.
        TIME_ZONE_INFORMATION rules{};
        const TIME_ZONE_INFORMATION *ofYear =
            GetTimeZoneInformationForYear(utc.wYear, &zone_, &rules) ? &rules : nullptr;
        SYSTEMTIME local{};
        FILETIME localFile{};
        if (!SystemTimeToTzSpecificLocalTime(ofYear, &utc, &local) ||
            !SystemTimeToFileTime(&local, &localFile)) {
            return 0;
        }
        const auto difference = static_cast<std::int64_t>(Wide(localFile).QuadPart) -
                                static_cast<std::int64_t>(wide.QuadPart);
        return static_cast<int>(difference / 10'000'000);
    }

  private:
    mutable std::once_flag read_;
    mutable DYNAMIC_TIME_ZONE_INFORMATION zone_{};
};

}  // namespace

Instant SystemNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ms = static_cast<std::int64_t>(Wide(now).QuadPart / 10'000);
    return Instant{ms - kFileTimeEpochMs};
}

SharedZone SystemZone() {
    return std::make_shared<SystemRules>();
}

}  // namespace qor
