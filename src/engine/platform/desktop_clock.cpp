// The machine's clock and its time zone (the TZ setting or the system's zone).
#include <chrono>
#include <ctime>

#include "engine/platform/desktop.h"

namespace engine {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int64_t SystemOffsetAtUtc(int64_t utcTicks) {
    time_t t = static_cast<time_t>(
        FloorDiv(utcTicks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

}  // namespace

int64_t IClock::UtcOffsetAtUtc(int64_t utcTicks) {
    return SystemOffsetAtUtc(utcTicks);
}

int64_t IClock::UtcOffsetAtLocal(int64_t localTicks) {
    // The offset that maps some UTC moment onto this wall-clock time; two rounds settle it
    // except in a daylight-saving gap, which no UTC moment maps onto.
    int64_t first = UtcOffsetAtUtc(localTicks);
    int64_t second = UtcOffsetAtUtc(localTicks - first);
    if (second == first) return first;
    int64_t third = UtcOffsetAtUtc(localTicks - second);
    return third == second ? second : first;
}

DesktopClock::DesktopClock() {
    tzset();
}

DateTime DesktopClock::UtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t hundredNs =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since)
            .count();
    return {DateTime::UnixEpochTicks + hundredNs, DateTimeKind::Utc};
}

DateTime DesktopClock::Now() {
    DateTime utc = UtcNow();
    return {utc.ticks + UtcOffsetAtUtc(utc.ticks), DateTimeKind::Local};
}

}  // namespace engine
