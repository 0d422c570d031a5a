// A calendar date and time as the game stores it: 100-nanosecond ticks since
// 0001-01-01 00:00:00 plus a kind (unspecified, UTC or local), and the 64-bit code that packs
// both into one number for the profile.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;

    DateTime AddSeconds(double s) const;
    DateTime AddMinutes(double m) const { return AddSeconds(m * 60); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400); }
    // this - other, in seconds (kinds are not converted).
    double SecondsSince(const DateTime& other) const {
        return static_cast<double>(ticks - other.ticks) / TicksPerSecond;
    }
    bool operator<(const DateTime& o) const { return ticks < o.ticks; }
    bool operator<=(const DateTime& o) const { return ticks <= o.ticks; }
    bool operator>(const DateTime& o) const { return ticks > o.ticks; }
    bool operator>=(const DateTime& o) const { return ticks >= o.ticks; }
    // Same instant on the clock face; the kind is not compared.
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }

    // "2026-12-22 18:38:46"
    std::string ToString() const;
};

}  // namespace engine
