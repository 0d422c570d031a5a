/*
 * Converts between tick counts, calendar fields and the packed 64-bit code. Dates go through a day
 * number relative to 1970-01-01, while times of day come from the remainder within a day. Since
 * ticks is a public field that can hold anything, the readers clamp it to the calendar before
 * dividing. Zone conversions ask the installed clock for its offset, so a local code can decode to
 * a different clock reading in another zone.
 */
#include "engine/platform/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/services.h"

namespace engine {

namespace {

// MaxTicks is below 2^62, so a valid count leaves both top bits free for the kind. The local bit
// is unsigned because 2^63 does not fit in int64_t.
constexpr int64_t kKindUtcBit = int64_t{1} << 62;
constexpr uint64_t kKindLocalBit = uint64_t{1} << 63;
constexpr int64_t kTicksMask = kKindUtcBit - 1;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

struct Civil {
    int year, month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years of 146097 days,
// years counted from March so the leap day comes last).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the year before. For 1970-01-01 that gives
    // year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil CivilFromDays(int64_t z) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // The correction terms take out the leap days before dividing by 365. On the era's last day,
    // 146096 / 365 alone would give year 400; with them it is 145999 / 365 = 399.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int64_t ClampTicks(int64_t t) {
    return std::clamp<int64_t>(t, 0, DateTime::MaxTicks);
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(ClampTicks(ticks) / DateTime::TicksPerDay - kDaysToUnixEpoch);
}

int64_t TimeOfDay(int64_t ticks) {
    return ClampTicks(ticks) % DateTime::TicksPerDay;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                DateTimeKind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Year and month must be clamped first, since they decide the length of the month: 30 February
    // 2023 becomes the 28th.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    int64_t days = DaysFromCivil(year, month, day) + kDaysToUnixEpoch;
    int64_t t = days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
                second * TicksPerSecond;
    return {t, kind};
}

int DateTime::Year() const {
    return CivilOf(ticks).year;
}
int DateTime::Month() const {
    return CivilOf(ticks).month;
}
int DateTime::Day() const {
    return CivilOf(ticks).day;
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay(ticks) / TicksPerHour);
}
// 18:38:46 is 1118 whole minutes after midnight, and 1118 % 60 = 38.
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDay(ticks) / TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDay(ticks) / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(TimeOfDay(ticks) / (TicksPerSecond / 1000) % 1000);
}
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ClampTicks(ticks) / TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    return {ticks - TimeOfDay(ticks), kind};
}

DateTime DateTime::AddTicks(int64_t t) const {
    int64_t sum;
    // The sum can leave int64_t altogether, so overflow is caught before clamping and lands on the
    // end that t points towards.
    if (__builtin_add_overflow(ticks, t, &sum)) sum = t > 0 ? MaxTicks : 0;
    return {ClampTicks(sum), kind};
}

DateTime DateTime::AddSeconds(double s) const {
    double delta = std::round(s * TicksPerSecond);
    // Tested before the clamp, which would let NaN through to the integer cast, where it has no
    // defined result. Infinities are handled by the clamp.
    if (std::isnan(delta)) return *this;
    // Anything beyond the whole calendar lands on its first or last moment.
    delta =
        std::clamp(delta, -static_cast<double>(MaxTicks) - 1, static_cast<double>(MaxTicks) + 1);
    return AddTicks(static_cast<int64_t>(delta));
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    // The offset is local minus UTC and is looked up by the local reading, because it can change
    // with the date. At two hours ahead, 12:00 local becomes 10:00 UTC; ToLocalTime looks it up by
    // the UTC reading instead.
    int64_t offset = Platform::clock().UtcOffsetAtLocal(ticks);
    return {ClampTicks(ticks - offset), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    int64_t offset = Platform::clock().UtcOffsetAtUtc(ticks);
    return {ClampTicks(ticks + offset), DateTimeKind::Local};
}

int64_t DateTime::ToBinary() const {
    int64_t t = ClampTicks(ticks);
    switch (kind) {
        case DateTimeKind::Unspecified:
            return t;
        case DateTimeKind::Utc:
            return t | kKindUtcBit;
        case DateTimeKind::Local:
            break;
    }
    // Not ToUniversalTime: near the start of the calendar the UTC moment may lie before it,
    // and the code keeps that negative count (wrapped into 62 bits) rather than clamp it.
    int64_t utc = t - Platform::clock().UtcOffsetAtLocal(t);
    // 01:00 on the first day, two hours ahead of UTC, gives -36'000'000'000; adding 2^62 makes it
    // a positive number that fits below the kind bits.
    if (utc < 0) utc += kKindUtcBit;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | kKindLocalBit);
}

std::optional<DateTime> DateTime::TryFromBinary(int64_t code) {
    int64_t t = code & kTicksMask;
    // Bit 63 is tested first, so bit 62 has no say in a local code.
    if (static_cast<uint64_t>(code) & kKindLocalBit) {
        // UTC counts before the calendar start were stored with 2^62 added.
        if (t > MaxTicks + TicksPerDay) t -= kKindUtcBit;
        // A day of slack on both sides admits UTC moments that a zone offset pushed just outside
        // the calendar. The offset is then added to the unclamped t, so -1 hour plus 2 hours comes
        // back as 01:00.
        if (t < -TicksPerDay || t > MaxTicks + TicksPerDay) return std::nullopt;
        int64_t offset = Platform::clock().UtcOffsetAtUtc(ClampTicks(t));
        return DateTime{ClampTicks(t + offset), DateTimeKind::Local};
    }
    if (t > MaxTicks) return std::nullopt;
    return DateTime{t, (code & kKindUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

// A code gets past the first line only when its tick bits exceed the range, so the result is the
// last moment with the kind its top bits name, without any zone conversion.
DateTime DateTime::FromBinary(int64_t code) {
    if (auto d = TryFromBinary(code)) return *d;
    DateTimeKind kind = (static_cast<uint64_t>(code) & kKindLocalBit) ? DateTimeKind::Local
                        : (code & kKindUtcBit)                        ? DateTimeKind::Utc
                                                                      : DateTimeKind::Unspecified;
    int64_t t = code & kTicksMask;
    return {t > MaxTicks ? MaxTicks : t, kind};
}

// The kind and the fraction of a second are left out, so values differing only in those print
// alike.
std::string DateTime::ToString() const {
    Civil c = CivilOf(ticks);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  Hour(), Minute(), Second());
    return text;
}

}  // namespace engine
