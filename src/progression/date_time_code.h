// The 64-bit code the profile stores its dates as: a tick count with the date's kind in the
// two top bits, so a saved time of day keeps its meaning when the player changes time zone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/platform/date_time.h"

namespace DateTimeCode {

// 9999-12-31 23:59:59.9999999, the last moment a date can hold.
inline constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
// 1970-01-01 00:00:00, where the system clock counts from.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

// A time zone, as the offsets from UTC (in ticks) it has at a moment.
struct Zone {
    std::function<int64_t(int64_t utcTicks)> offsetAtUtc;
    // The offset in force at a local wall-clock time; in a daylight-saving gap or overlap
    // either offset may be taken.
    std::function<int64_t(int64_t localTicks)> offsetAtLocal;

    // The system's time zone (TZ and the zone database).
    static Zone System();
    static Zone Fixed(int64_t offsetTicks);
};

// Unspecified: the tick count; UTC: the tick count with bit 62 set; local: the UTC tick
// count (plus 2^62 when negative) with bit 63 set. The minimum date codes as 0.
int64_t Encode(const engine::DateTime& time, const Zone& zone = Zone::System());

// The date a code stands for, a local code turned back into local time with the zone's
// offset at that UTC moment; none when the code names no representable date.
std::optional<engine::DateTime> Decode(int64_t code, const Zone& zone = Zone::System());

}  // namespace DateTimeCode
