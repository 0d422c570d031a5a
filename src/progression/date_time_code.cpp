#include "progression/date_time_code.h"

#include <ctime>

namespace DateTimeCode {
namespace {

constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kUtcBit = uint64_t{1} << 62;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;
constexpr int64_t kWrap = int64_t{1} << 62;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t SystemOffsetAtUtc(int64_t utcTicks) {
    std::time_t seconds = static_cast<std::time_t>(
        FloorDiv(utcTicks - UnixEpochTicks, engine::DateTime::TicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * engine::DateTime::TicksPerSecond;
}

int64_t SystemOffsetAtLocal(int64_t localTicks) {
    // The offset at the UTC moment that many ticks away; a second look settles the cases
    // where the first guess lands on the other side of a daylight-saving change.
    int64_t guess = SystemOffsetAtUtc(localTicks);
    return SystemOffsetAtUtc(localTicks - guess);
}

int64_t Clamp(int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks);
}

}  // namespace

Zone Zone::System() {
    return {SystemOffsetAtUtc, SystemOffsetAtLocal};
}

Zone Zone::Fixed(int64_t offsetTicks) {
    return {[offsetTicks](int64_t) { return offsetTicks; },
            [offsetTicks](int64_t) { return offsetTicks; }};
}

int64_t Encode(const engine::DateTime& time, const Zone& zone) {
    const int64_t ticks = Clamp(time.ticks);
    switch (time.kind) {
        case engine::DateTimeKind::Unspecified:
            return ticks;
        case engine::DateTimeKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kUtcBit);
        case engine::DateTimeKind::Local:
            break;
    }
    int64_t utc = ticks - zone.offsetAtLocal(ticks);
    if (utc < 0) utc += kWrap;
    return static_cast<int64_t>((static_cast<uint64_t>(utc) & kTicksMask) | kLocalBit);
}

std::optional<engine::DateTime> Decode(int64_t code, const Zone& zone) {
    const auto bits = static_cast<uint64_t>(code);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (!(bits & kLocalBit)) {
        if (ticks > MaxTicks) return std::nullopt;
        auto kind =
            (bits & kUtcBit) ? engine::DateTimeKind::Utc : engine::DateTimeKind::Unspecified;
        return engine::DateTime{ticks, kind};
    }
    // A local time near the first or last day can lie outside the range in UTC; such
    // codes were written negative with 2^62 added.
    if (ticks > MaxTicks) ticks -= kWrap;
    constexpr int64_t kSlack = 2 * engine::DateTime::TicksPerDay;
    if (ticks < -kSlack || ticks > MaxTicks + kSlack) return std::nullopt;
    return engine::DateTime{Clamp(ticks + zone.offsetAtUtc(Clamp(ticks))),
                            engine::DateTimeKind::Local};
}

}  // namespace DateTimeCode
