// Stand-ins for the engine's preference store, calendar and clock service while their
// implementations are not part of this tree. Every definition is weak, so the engine's own
// definitions take over as soon as they are linked in; delete this file then.
#include <fmt/format.h>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/platform/date_time.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"

// Backs Preferences with one process-wide map of typed values, and DateTime with plain arithmetic
// on 100 ns ticks counted from 0001-01-01. The typed getters share one lookup. Calendar reads turn
// ticks into a day number and then into a civil date, and FromCalendar runs the same path
// backwards. The map and the current clock are function-local statics, created on first use and
// shared without a lock, so callers must stay on one thread.
#define WEAK __attribute__((weak))

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;
std::map<std::string, Value>& Store() {
    static std::map<std::string, Value> store;
    return store;
}
template <typename T>
T Get(const std::string& key, T fallback) {
    auto it = Store().find(key);
    // A value held under another type counts as missing and is not converted: after SetInt("k",
    // 3), GetString("k", "?") gives "?", although Has("k") is true.
    if (it == Store().end() || !std::holds_alternative<T>(it->second)) return fallback;
    return std::get<T>(it->second);
}

// Days since 1970-01-01. Years are counted from March, which puts the leap day last. For
// 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468
// = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Integer division rounds towards zero, so the shift by 399 makes it round down for negative
    // years and keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
struct Civil {
    int64_t y;
    unsigned m, d;
};
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. Day 1460, the leap day closing four years,
    // gives 1459 / 365 = 3; uncorrected it would spill into year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February, which belong to the next civil
    // year; the return adds that year back.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}
constexpr int64_t kDaysTo1970 = 719162;
Civil CivilOf(const DateTime& t) {
    return CivilFromDays(t.ticks / DateTime::TicksPerDay - kDaysTo1970);
}

class SystemClock : public IClock {
  public:
    DateTime Now() override {
        DateTime t = UtcNow();
        std::time_t s = std::time(nullptr);
        std::tm local{};
        localtime_r(&s, &local);
        // Shifts the ticks by the zone's current offset from UTC, so the calendar getters read
        // wall-clock time.
        return {t.ticks + local.tm_gmtoff * DateTime::TicksPerSecond, DateTimeKind::Local};
    }
    DateTime UtcNow() override {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
        return {ticks + kDaysTo1970 * DateTime::TicksPerDay, DateTimeKind::Utc};
    }
};
// Returned by reference so that Install can replace the clock in place.
std::unique_ptr<IClock>& Clock() {
    static std::unique_ptr<IClock> clock = std::make_unique<SystemClock>();
    return clock;
}

}  // namespace

WEAK void Preferences::OpenInMemory() {
    Store().clear();
}
WEAK bool Preferences::Has(const std::string& key) {
    return Store().count(key) > 0;
}
WEAK std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    return Get<std::string>(key, fallback);
}
WEAK int Preferences::GetInt(const std::string& key, int fallback) {
    return Get<int>(key, fallback);
}
WEAK float Preferences::GetFloat(const std::string& key, float fallback) {
    return Get<float>(key, fallback);
}
WEAK void Preferences::SetString(const std::string& key, const std::string& value) {
    Store()[key] = value;
}
WEAK void Preferences::SetInt(const std::string& key, int value) {
    Store()[key] = value;
}
WEAK void Preferences::SetFloat(const std::string& key, float value) {
    Store()[key] = value;
}
WEAK void Preferences::DeleteKey(const std::string& key) {
    Store().erase(key);
}
WEAK void Preferences::DeleteAll() {
    Store().clear();
}
WEAK bool Preferences::Save() {
    return true;
}

WEAK DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                     DateTimeKind kind) {
    int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    // Nothing is range-checked: hour 24 simply lands on midnight of the next day.
    return {days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
                second * TicksPerSecond,
            kind};
}
WEAK int DateTime::Year() const {
    return static_cast<int>(CivilOf(*this).y);
}
WEAK int DateTime::Month() const {
    return static_cast<int>(CivilOf(*this).m);
}
WEAK int DateTime::Day() const {
    return static_cast<int>(CivilOf(*this).d);
}
WEAK int DateTime::Hour() const {
    return static_cast<int>(ticks % TicksPerDay / TicksPerHour);
}
WEAK int DateTime::Minute() const {
    return static_cast<int>(ticks % TicksPerHour / TicksPerMinute);
}
WEAK int DateTime::Second() const {
    return static_cast<int>(ticks % TicksPerMinute / TicksPerSecond);
}
WEAK DateTime DateTime::AddSeconds(double s) const {
    // The kind is kept, and any fraction of a tick is cut off.
    return {ticks + static_cast<int64_t>(s * TicksPerSecond), kind};
}
WEAK std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(),
                       Minute(), Second());
}

WEAK IClock& Platform::clock() {
    return *Clock();
}
WEAK void Platform::Install(std::unique_ptr<IClock> clock) {
    // Destroys the previous clock, so references taken from clock() earlier end here. The new one
    // must not be null, because clock() dereferences it.
    Clock() = std::move(clock);
}

}  // namespace engine
