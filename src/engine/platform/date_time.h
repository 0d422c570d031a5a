// A calendar date and time as the game stores it: 100-nanosecond ticks since
// 0001-01-01 00:00:00 on the proleptic Gregorian calendar plus a kind (unspecified, UTC or
// local), and the 64-bit code that packs both into one number for the profile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
    // 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00, where the system clock counts from.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr DateTime MinValue() { return {}; }
    static constexpr DateTime MaxValue() { return {MaxTicks, DateTimeKind::Unspecified}; }

    // Fields out of range are clamped into it (month 13 -> 12, 30 February -> the last day of
    // February, year 0 -> 1), so a date built from bad data is still a valid date.
    static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;

    // Results are clamped to the representable range; fractions round to the nearest tick.
    DateTime AddTicks(int64_t t) const;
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

    // Conversions through the local time zone of the installed clock (Platform::clock()).
    // An unspecified time counts as local for ToUniversalTime and as UTC for ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The profile's date-time code. Bits 0-61 hold ticks, bits 62-63 the kind: unspecified
    // is the tick count itself; UTC sets bit 62; local stores the UTC tick count (plus 2^62
    // when it is negative) with bit 63 set, so a local time follows the player across time
    // zones. The minimum date-time codes as 0.
    int64_t ToBinary() const;
    // Decodes a code; a local code comes back in the local zone of that UTC moment. A code
    // whose ticks are out of range is clamped into it (TryFromBinary tells it apart).
    static DateTime FromBinary(int64_t code);
    static std::optional<DateTime> TryFromBinary(int64_t code);

    // "2026-12-22 18:38:46"
    std::string ToString() const;
};

}  // namespace engine
