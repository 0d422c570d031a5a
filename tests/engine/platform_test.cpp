// Calendar dates and the profile's date-time code, and the platform services: the desktop
// device and clock, the sandbox store and ads, and the doubles other tests script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/desktop.h"
#include "engine/platform/services.h"
#include "engine/platform/test_doubles.h"
#include "engine/resources.h"
#include "engine/time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The two kind flags of the date-time code sit above the low 62 bits. The largest tick count is
// below 2^62, so a flag never overlaps the ticks of a valid date.
constexpr int64_t kLocalBit = INT64_MIN;
constexpr int64_t kUtcBit = int64_t{1} << 62;

// Sets (or clears, with nullptr) environment variables for one test and puts them back.
class EnvGuard {
  public:
    // Only the first call for a name saves the old value, so a test may set the same variable many
    // times and still get the original back.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because the pointer from getenv may no longer be valid after
            // setenv. No value means the variable was unset, which is not the same as set to an
            // empty string.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The C library keeps its own copy of the zone, and a changed TZ is certain to reach it
        // only through tzset.
        tzset();
    }
    // Runs also when an assertion leaves the test early, so a changed zone or locale can't reach
    // later tests.
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Collects the log lines written while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    // The listener holds a pointer to this object, so a capture has to stay where it was built
    // until its destructor removes the listener.
    LogCapture() {
        Log::SetEcho(false);
        id = Log::AddListener([this](LogType, const std::string& m) { lines.push_back(m); });
    }
    ~LogCapture() {
        Log::RemoveListener(id);
        // Echo is switched on here, not put back to an earlier setting.
        Log::SetEcho(true);
    }
};

fs::path MakeTempDir() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer and
    // not a literal. The caller removes the directory.
    std::string pattern = (fs::temp_directory_path() / "dewdrop-platform-XXXXXX").string();
    return mkdtemp(pattern.data());
}

}  // namespace

// --- calendar ------------------------------------------------------------------------------

TEST(DateTime, CalendarFieldsRoundTripThroughTicks) {
    // A tick is 100 nanoseconds, counted from the start of year 1, which is why the first row is
    // 0. The last row is 9,999,999 ticks below the maximum because the maximum is the final tick
    // of that same second.
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
        const char* text;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, "0001-01-01 00:00:00"},
        {1970, 1, 1, 0, 0, 0, DateTime::UnixEpochTicks, "1970-01-01 00:00:00"},
        {1971, 1, 1, 10, 0, 0, 621671688000000000, "1971-01-01 10:00:00"},
        {2000, 2, 29, 12, 0, 0, 630874224000000000, "2000-02-29 12:00:00"},
        {2026, 12, 22, 18, 38, 46, 639335615260000000, "2026-12-22 18:38:46"},
        {9999, 12, 31, 23, 59, 59, DateTime::MaxTicks - 9'999'999, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row is checked both ways: fields to ticks here, then ticks back to text and to each
        // field.
        DateTime d = DateTime::FromCalendar(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Utc);
        EXPECT_EQ(d.ticks, c.ticks);
        EXPECT_EQ(d.kind, DateTimeKind::Utc);
        EXPECT_EQ(d.ToString(), c.text);
        EXPECT_EQ(d.Year(), c.y);
        EXPECT_EQ(d.Month(), c.mo);
        EXPECT_EQ(d.Day(), c.d);
        EXPECT_EQ(d.Hour(), c.h);
        EXPECT_EQ(d.Minute(), c.mi);
        EXPECT_EQ(d.Second(), c.s);
    }
    // Days of the week count from Sunday as 0.
    EXPECT_EQ(DateTime::FromCalendar(2026, 12, 22).DayOfWeek(), 2);  // a Tuesday
    EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);                  // a Monday
}

// A second calendar of plain counters walks beside the tick-based one, and both must agree on each
// day. The counters carry by DaysInMonth, so an error there shows up as a mismatch too.
TEST(DateTime, ConsecutiveDaysFollowTheGregorianCalendar) {
    // Every day of three centuries, across 1900 (not leap) and 2000 (leap).
    DateTime day = DateTime::FromCalendar(1850, 1, 1);
    int y = 1850, m = 1, d = 1, weekday = day.DayOfWeek();
    // The walk ends when the year reaches 2150. The count of 300 * 366 is more days than three
    // centuries have, and only keeps a broken calendar from looping for too long.
    for (int i = 0; i < 300 * 366 && y < 2150; ++i) {
        // Assertions stop at the first wrong day; otherwise one slip would be reported again for
        // the days after it.
        ASSERT_EQ(day.Year(), y);
        ASSERT_EQ(day.Month(), m);
        ASSERT_EQ(day.Day(), d);
        ASSERT_EQ(day.DayOfWeek(), weekday);
        ASSERT_EQ(DateTime::FromCalendar(y, m, d).ticks, day.ticks);
        day = day.AddDays(1);
        weekday = (weekday + 1) % 7;
        if (++d > DateTime::DaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) m = 1, ++y;
        }
    }
    // Shows that the walk ended by the calendar and not by the cap.
    EXPECT_EQ(y, 2150);
}

// A year divisible by 100 is a leap year only if 400 divides it too: 2000 is one, 1900 and 2100
// are not.
TEST(DateTime, LeapYearsAndClampedFields) {
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DateTime::FromCalendar(2024, 2, 28).AddDays(1).ToString(), "2024-02-29 00:00:00");
    EXPECT_EQ(DateTime::FromCalendar(2023, 2, 28).AddDays(1).ToString(), "2023-03-01 00:00:00");
    EXPECT_EQ(DateTime::FromCalendar(2026, 12, 31, 23, 59, 59).AddSeconds(1).ToString(),
              "2027-01-01 00:00:00");
    // Bad fields land on the nearest valid date instead of a different day.
    EXPECT_EQ(DateTime::FromCalendar(2023, 2, 30).ToString(), "2023-02-28 00:00:00");
    // Each field is clamped by itself: month 13 to 12, day 0 to 1, hour 25 to 23, minute 61 to 59,
    // second -3 to 0. Nothing carries into the next larger field.
    EXPECT_EQ(DateTime::FromCalendar(2023, 13, 0, 25, 61, -3).ToString(), "2023-12-01 23:59:00");
    EXPECT_EQ(DateTime::FromCalendar(0, 1, 1).ticks, 0);
}

TEST(DateTime, DateArithmeticAndLimits) {
    DateTime t = DateTime::FromCalendar(2026, 12, 22, 18, 38, 46, DateTimeKind::Local);
    DateTime midnight = t.Date();
    EXPECT_EQ(midnight.ToString(), "2026-12-22 00:00:00");
    // Date and the Add methods keep the kind; losing it would change how the value is coded by
    // ToBinary.
    EXPECT_EQ(midnight.kind, DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(t.SecondsSince(midnight), 18 * 3600 + 38 * 60 + 46);
    EXPECT_EQ(t.AddMinutes(30).AddHours(-1).ToString(), "2026-12-22 18:08:46");
    // A quarter second is 2,500,000 ticks, so fractions survive the conversion from double.
    EXPECT_EQ(t.AddSeconds(0.25).ticks - t.ticks, DateTime::TicksPerSecond / 4);
    EXPECT_EQ(t.AddSeconds(0.25).Millisecond(), 250);
    EXPECT_EQ(t.AddDays(-1).kind, DateTimeKind::Local);
    // Nothing runs off either end of the calendar.
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1).ticks, 0);
    EXPECT_EQ(DateTime::MaxValue().AddDays(1).ticks, DateTime::MaxTicks);
    // This many days doesn't fit into 64 bits, so the limit has to apply while the value is still
    // a double; converting it to an integer first would be undefined.
    EXPECT_EQ(t.AddDays(1e30).ticks, DateTime::MaxTicks);
    // The plain sum would overflow a signed 64-bit integer, so the limit has to be checked before
    // adding.
    EXPECT_EQ(t.AddTicks(INT64_MAX).ticks, DateTime::MaxTicks);
    EXPECT_EQ(t.AddTicks(INT64_MIN).ticks, 0);
    EXPECT_TRUE(midnight < t && t > midnight && t <= t && t >= t);
}

// --- the date-time code --------------------------------------------------------------------

TEST(DateTimeCode, MinimumIsZeroAndUnspecifiedIsTheTickCount) {
    // An unspecified time carries no flag, so its code is the bare tick count, and code 0 decodes
    // to the first moment of year 1.
    EXPECT_EQ(DateTime::MinValue().ToBinary(), 0);
    DateTime zero = DateTime::FromBinary(0);
    EXPECT_EQ(zero.ticks, 0);
    EXPECT_EQ(zero.kind, DateTimeKind::Unspecified);

    // The daily reward's default: 1 January 1971 at 10 o'clock, kind unspecified.
    DateTime reward = DateTime::FromCalendar(1971, 1, 1, 10);
    EXPECT_EQ(reward.ToBinary(), 621671688000000000);
    EXPECT_EQ(DateTime::FromBinary(621671688000000000).ToString(), "1971-01-01 10:00:00");
}

TEST(DateTimeCode, UtcSetsBit62) {
    DateTime save = DateTime::FromCalendar(2026, 12, 22, 18, 38, 46, DateTimeKind::Utc);
    int64_t code = save.ToBinary();
    // The ticks stay as they are and only the flag is added; decoding takes it off again.
    EXPECT_EQ(code, 639335615260000000 | kUtcBit);
    DateTime back = DateTime::FromBinary(code);
    EXPECT_EQ(back.ticks, save.ticks);
    EXPECT_EQ(back.kind, DateTimeKind::Utc);
}

TEST(DateTimeCode, LocalStoresTheUtcMomentAndFollowsTheZone) {
    // Coding a local time asks the installed platform clock for the offset, so the scripted clock
    // has to be in place before ToBinary and FromBinary are called.
    TestPlatform platform;
    platform.clock.SetOffsetHours(3);
    DateTime life = DateTime::FromCalendar(2026, 12, 22, 18, 38, 46, DateTimeKind::Local);
    int64_t code = life.ToBinary();
    // The local flag is the sign bit, so each local code is negative.
    EXPECT_LT(code, 0);
    // What is stored is the UTC moment: 18:38:46 at three hours ahead becomes 15:38:46, which five
    // hours behind UTC reads as 10:38:46.
    EXPECT_EQ(code, (life.ticks - 3 * DateTime::TicksPerHour) | kLocalBit);
    DateTime back = DateTime::FromBinary(code);
    EXPECT_EQ(back.ticks, life.ticks);
    EXPECT_EQ(back.kind, DateTimeKind::Local);

    // The player moves to a zone 8 hours earlier: the same moment reads 8 hours earlier.
    platform.clock.SetOffsetHours(-5);
    EXPECT_EQ(DateTime::FromBinary(code).ToString(), "2026-12-22 10:38:46");
}

// At +3 hours, local tick 0 is 108,000,000,000 ticks before the first UTC moment. A negative count
// can't sit below the flags, so 2^62 is added, and decoding has to undo it. At -5 hours the UTC
// count is positive and nothing wraps.
TEST(DateTimeCode, LocalTimesBeforeTheFirstUtcMomentWrapInto62Bits) {
    TestPlatform platform;
    for (double hours : {3.0, -5.0, 14.0}) {
        SCOPED_TRACE(hours);
        platform.clock.SetOffsetHours(hours);
        DateTime earliest{0, DateTimeKind::Local};
        int64_t code = earliest.ToBinary();
        int64_t utc = -static_cast<int64_t>(hours * DateTime::TicksPerHour);
        EXPECT_EQ(code, (utc < 0 ? utc + kUtcBit : utc) | kLocalBit);
        DateTime back = DateTime::FromBinary(code);
        EXPECT_EQ(back.ticks, 0);
        EXPECT_EQ(back.kind, DateTimeKind::Local);
    }
}

TEST(DateTimeCode, CodesOutsideTheCalendarAreToldApart) {
    EXPECT_FALSE(DateTime::TryFromBinary(DateTime::MaxTicks + 1).has_value());
    EXPECT_FALSE(DateTime::TryFromBinary((DateTime::MaxTicks + 1) | kUtcBit).has_value());
    // A local code slightly past the end could still come back into range through the zone offset.
    // Two whole days is more than an offset can make up, so this one is invalid in any zone.
    EXPECT_FALSE(
        DateTime::TryFromBinary(kLocalBit | (DateTime::MaxTicks + 2 * DateTime::TicksPerDay))
            .has_value());
    // FromBinary takes the same code without failing and lands on the maximum; only TryFromBinary
    // tells the caller that it was out of range.
    EXPECT_EQ(DateTime::FromBinary(DateTime::MaxTicks + 1).ticks, DateTime::MaxTicks);
    EXPECT_TRUE(DateTime::TryFromBinary(DateTime::MaxTicks | kUtcBit).has_value());
}

// --- clocks --------------------------------------------------------------------------------

TEST(DesktopClock, ReadsTheSystemClockInTheSystemZone) {
    EnvGuard env;
    // In a POSIX zone string the number is what must be added to local time to get UTC, so a minus
    // sign means ahead of UTC.
    env.Set("TZ", "XYZ-5:30");  // 5.5 hours ahead of UTC, no daylight saving
    DesktopClock clock;
    DateTime utc = clock.UtcNow();
    EXPECT_EQ(utc.kind, DateTimeKind::Utc);
    int64_t unixNow = static_cast<int64_t>(time(nullptr));
    // The two clocks are read at different moments, hence the tolerance of two seconds.
    EXPECT_NEAR(
        static_cast<double>((utc.ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond),
        static_cast<double>(unixNow), 2.0);
    DateTime local = clock.Now();
    EXPECT_EQ(local.kind, DateTimeKind::Local);
    // SecondsSince compares the tick counts as they stand, whatever the kinds, so the difference
    // is the zone offset: 19,800 seconds.
    EXPECT_NEAR(local.SecondsSince(utc), 5.5 * 3600, 2.0);
}

TEST(DesktopClock, DaylightSavingChangesTheOffsetByDate) {
    EnvGuard env;
    // Summer time runs from the second Sunday of March to the first Sunday of November, so January
    // and July fall on different sides.
    env.Set("TZ", "EST5EDT,M3.2.0,M11.1.0");
    DesktopClock clock;
    int64_t january = DateTime::FromCalendar(2026, 1, 15, 12).ticks;
    int64_t july = DateTime::FromCalendar(2026, 7, 15, 12).ticks;
    EXPECT_EQ(clock.UtcOffsetAtUtc(january), -5 * DateTime::TicksPerHour);
    EXPECT_EQ(clock.UtcOffsetAtUtc(july), -4 * DateTime::TicksPerHour);
    EXPECT_EQ(clock.UtcOffsetAtLocal(july), -4 * DateTime::TicksPerHour);
    // A local time in summer codes and decodes to itself.
    Platform::Install(std::make_unique<DesktopClock>());
    DateTime summer{july, DateTimeKind::Local};
    EXPECT_EQ(DateTime::FromBinary(summer.ToBinary()).ticks, july);
    // Noon in summer is four hours behind UTC; the winter offset would give 17:00.
    EXPECT_EQ(summer.ToUniversalTime().ToString(), "2026-07-15 16:00:00");
    Platform::InstallDesktop();
}

TEST(ScriptedClock, IsSetAdvancedAndCanFollowTheFrameClock) {
    Time::Reset();
    ScriptedClock clock(DateTime::FromCalendar(2026, 3, 1, 9, 0, 0, DateTimeKind::Utc), 2);
    EXPECT_EQ(clock.UtcNow().ToString(), "2026-03-01 09:00:00");
    EXPECT_EQ(clock.Now().ToString(), "2026-03-01 11:00:00");
    EXPECT_EQ(clock.Now().kind, DateTimeKind::Local);
    clock.Advance(50 * 60);
    EXPECT_EQ(clock.Now().ToString(), "2026-03-01 11:50:00");
    // The given time is local and the clock is two hours ahead, so 08:00 sets the UTC side to
    // 06:00.
    clock.SetLocal(DateTime::FromCalendar(2026, 3, 2, 8));
    EXPECT_EQ(clock.UtcNow().ToString(), "2026-03-02 06:00:00");
    clock.FollowUnscaledTime(true);
    Time::timeScale = 0;  // paused game: the wall clock still runs
    // 90 frames of 1/30 s are three seconds of unscaled time, although scaled time stands still.
    for (int i = 0; i < 90; ++i)
        Time::Advance(1 / 30.f);
    EXPECT_NEAR(clock.UtcNow().SecondsSince(DateTime::FromCalendar(2026, 3, 2, 6)), 3.0, 1e-3);
    Time::Reset();
}

// --- device --------------------------------------------------------------------------------

TEST(DesktopDevice, LanguageComesFromTheLocaleName) {
    // The encoding after the dot and the modifier after @ don't matter, nor does letter case or
    // the choice between _ and -. For Chinese, the region or script picks the variant, and a bare
    // "zh" stays general. Names that aren't recognised, or are empty, give English.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"ru_RU.UTF-8", "Russian"},
        {"de_DE@euro", "German"},
        {"pt-BR", "Portuguese"},
        {"EN_us", "English"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_CN.GB2312", "ChineseSimplified"},
        {"zh_Hant_HK", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"uk_UA", "Ukrainian"},
        {"C", "English"},
        {"POSIX", "English"},
        {"C.UTF-8", "English"},
        {"", "English"},
        {"xx_YY", "English"},
        {"tlh", "English"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DesktopDevice, LocaleOfMessagesIsLcAllThenLcMessagesThenLang) {
    EnvGuard env;
    // All three are set by the test, because a value from the machine's own environment could
    // outrank the one being checked.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "de_DE.UTF-8");
    DesktopDevice device;
    // One device serves the whole test, so the language has to be read from the environment at
    // each call and not kept from the constructor.
    EXPECT_EQ(device.SystemLanguage(), "German");
    env.Set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(device.SystemLanguage(), "French");
    env.Set("LC_ALL", "");  // empty counts as unset
    EXPECT_EQ(device.SystemLanguage(), "French");
    env.Set("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(device.SystemLanguage(), "Russian");
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", nullptr);
    EXPECT_EQ(device.SystemLanguage(), "English");
}

TEST(DesktopDevice, OnlyWebAndMailAddressesAreOpened) {
    // The scheme matches in any letter case, and shell characters are accepted, because the
    // address is handed over as a plain argument.
    for (const char* url : {"https://example.org/privacy", "HTTP://example.org", "http://a",
                            "https://example.org/a?b=1&c=$(x);d`y`", "mailto:help@example.org"})
        EXPECT_TRUE(IsOpenableURL(url)) << url;
    // Refused are other schemes, an address with no scheme or no host, spaces and control
    // characters anywhere, and a leading dash, which a program could take for an option.
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "-https://x",
                            "https://exa mple.org", "https://example.org/\n", "http:/x", "https://",
                            "https:///path", "mailto:", "example.org", "ftp://example.org",
                            "\x7f"
                            "https://x"})
        EXPECT_FALSE(IsOpenableURL(url)) << url;
}

TEST(DesktopDevice, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    fs::path dir = MakeTempDir();
    fs::path out = dir / "opened.txt";
    fs::path opener = dir / "opener";
    {
        // The inner block closes the stream before the script is run; until then its text may
        // still be buffered, and Linux can refuse to run a file that is open for writing.
        std::ofstream script(opener);
        // The script writes its argument count and then its first argument, so a split address
        // would show as a count other than 1.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);

    // If a shell read this address, the two touch commands would leave files behind, which the
    // checks below look for. ${IFS} takes the place of a space, since an address with a real space
    // is refused.
    std::string url = "https://example.org/?q=$(touch${IFS}" + dir.string() +
                      "/pwned)&r=`touch${IFS}" + dir.string() + "/pwned2`;exit";
    DesktopDevice device(opener.string());
    ASSERT_TRUE(device.Open(url));
    // The opener runs as its own process, so its output may be missing or incomplete until it has
    // ended.
    device.WaitForOpeners();
    auto text = Resources::ReadFile(out);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));

    // Without this, the file from the first run would make the check for a refused address fail.
    fs::remove(out);
    {
        LogCapture log;
        device.OpenURL("file:///etc/passwd");
        device.WaitForOpeners();
        EXPECT_FALSE(fs::exists(out));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos);
    }
    {
        LogCapture log;
        DesktopDevice missing((dir / "no-such-opener").string());
        // A program that can't be started is reported by the return value, with one log line.
        EXPECT_FALSE(missing.Open("https://example.org"));
        EXPECT_EQ(log.lines.size(), 1u);
    }
    fs::remove_all(dir);
}

TEST(DesktopDevice, QuitAndSettingsAreFlagsTheLoopReads) {
    DesktopDevice device;
    EXPECT_FALSE(device.quitRequested());
    // Quit only records the wish; the process goes on, and ending it is left to whoever reads the
    // flag.
    device.Quit();
    EXPECT_TRUE(device.quitRequested());
    device.SetScreenSleep(false);
    EXPECT_FALSE(device.screenSleepAllowed());
    device.SetRunInBackground(true);
    EXPECT_TRUE(device.runInBackground());
    EXPECT_EQ(device.PlatformName(), "Desktop");
}

// --- the service slots ---------------------------------------------------------------------

TEST(Platform, DesktopServesUntilDoublesAreInstalledPerThread) {
    EXPECT_NE(dynamic_cast<DesktopDevice*>(&Platform::device()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopClock*>(&Platform::clock()), nullptr);
    EXPECT_NE(dynamic_cast<SandboxPurchases*>(&Platform::purchases()), nullptr);
    EXPECT_NE(dynamic_cast<SandboxAds*>(&Platform::ads()), nullptr);
    {
        // The doubles take over in the constructor, and the desktop services are back once this
        // block ends.
        TestPlatform platform;
        EXPECT_EQ(&Platform::device(), &platform.device);
        EXPECT_EQ(&Platform::clock(), &platform.clock);
        Platform::device().OpenURL("https://example.org");
        EXPECT_EQ(platform.device.openedURLs, std::vector<std::string>{"https://example.org"});
        bool otherThreadHasDesktop = false;
        // Service slots belong to a thread, so a new thread doesn't see the doubles. The flag is
        // read after join, so the two threads never touch it at the same time.
        std::thread([&] {
            otherThreadHasDesktop = dynamic_cast<DesktopDevice*>(&Platform::device()) != nullptr;
        }).join();
        EXPECT_TRUE(otherThreadHasDesktop);
    }
    EXPECT_NE(dynamic_cast<DesktopDevice*>(&Platform::device()), nullptr);
}

// --- sandbox store -------------------------------------------------------------------------

TEST(SandboxPurchases, OffersEveryProductAtItsTablePrice) {
    // A product missing from the price table gets the default price, as "seeds_small" does below.
    SandboxPurchases store(std::map<std::string, std::string>{{"seeds_big", "4,99 €"}});
    std::vector<ProductInfo> offered;
    // A repeated id is offered once, at its first position. The callback runs inside Initialize,
    // so the list can be read right after it.
    store.Initialize({"seeds_small", "seeds_big", "seeds_small"},
                     [&](std::vector<ProductInfo> p) { offered = std::move(p); });
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].id, "seeds_small");
    EXPECT_EQ(offered[0].localizedPrice, "$0.99");
    EXPECT_EQ(offered[1].id, "seeds_big");
    EXPECT_EQ(offered[1].localizedPrice, "4,99 €");
    EXPECT_TRUE(offered[1].availableToPurchase);
}

TEST(SandboxPurchases, APurchaseWaitsForThePlayersAnswer) {
    SandboxPurchases store;
    std::vector<std::pair<std::string, bool>> answers;
    auto done = [&](const std::string& id, bool ok) { answers.emplace_back(id, ok); };

    // A refused purchase still answers, and does so within the call, so game code waiting for the
    // callback isn't left hanging.
    store.Buy("seeds_small", done);  // not initialized yet
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].second);
    EXPECT_EQ(store.lastFailureReason(), "PurchasingUnavailable");

    // The callback may be null.
    store.Initialize({"seeds_small", "seeds_big"}, nullptr);
    std::vector<std::string> dialogs;
    store.onPurchaseRequested = [&](const std::string& id, const std::string& price) {
        dialogs.push_back(id + " " + price);
    };
    store.Buy("seeds_huge", done);
    EXPECT_EQ(store.lastFailureReason(), "ProductUnavailable");
    ASSERT_EQ(answers.size(), 2u);

    store.Buy("seeds_small", done);
    EXPECT_EQ(answers.size(), 2u);  // nothing confirmed by itself
    EXPECT_EQ(dialogs, std::vector<std::string>{"seeds_small $0.99"});
    EXPECT_EQ(store.pendingProduct(), "seeds_small");
    // The refusal answers only for the new product; the first purchase goes on waiting and can
    // still be confirmed.
    store.Buy("seeds_big", done);  // a second one while the first waits
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], std::make_pair(std::string("seeds_big"), false));
    EXPECT_EQ(store.lastFailureReason(), "ExistingPurchasePending");

    EXPECT_TRUE(store.ConfirmPending(true));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3], std::make_pair(std::string("seeds_small"), true));
    EXPECT_FALSE(store.pendingProduct().has_value());
    // The result says whether a purchase was waiting, not whether it succeeded, so the refusal
    // below returns true as well.
    EXPECT_FALSE(store.ConfirmPending(true));

    store.Buy("seeds_big", done);
    EXPECT_TRUE(store.ConfirmPending(false));
    EXPECT_EQ(answers.back(), std::make_pair(std::string("seeds_big"), false));
    EXPECT_EQ(store.lastFailureReason(), "UserCancelled");
}

// --- sandbox ads ---------------------------------------------------------------------------

TEST(SandboxAds, RecordsRequestsAndLoadsAnInterstitialAfterAWhile) {
    Time::Reset();
    SandboxAds ads(1.0f);
    AdRequest request;
    request.keywords = {"game"};
    request.extras = {{"npa", "1"}, {"color_bg", "9B30FF"}};
    ads.Initialize("app-id");
    ads.LoadInterstitial(request);
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    int closed = 0;
    // With nothing loaded, the close callback isn't run either: the count is still 0 further down.
    ads.ShowInterstitial([&] { ++closed; });  // not loaded: nothing shows
    EXPECT_FALSE(ads.interstitialShowing());
    for (int i = 0; i < 30; ++i)
        Time::Advance(1 / 60.f);
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    // Together with the first 30 frames this makes 1.1 s. The step past the one-second delay
    // leaves room for rounding in the summed frame times.
    for (int i = 0; i < 36; ++i)
        Time::Advance(1 / 60.f);
    EXPECT_TRUE(ads.IsInterstitialLoaded());

    int placeholders = 0;
    // With a handler set, the ad stays up until DismissInterstitial is called; the callback runs
    // there.
    ads.onShowInterstitial = [&] { ++placeholders; };
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(placeholders, 1);
    EXPECT_TRUE(ads.interstitialShowing());
    EXPECT_FALSE(ads.IsInterstitialLoaded());  // shown once; the next needs a new request
    EXPECT_EQ(closed, 0);
    ads.DismissInterstitial();
    // The second call finds nothing showing, so the callback isn't run twice.
    ads.DismissInterstitial();
    EXPECT_EQ(closed, 1);

    ads.ShowBanner(request);
    EXPECT_TRUE(ads.bannerVisible());
    ads.HideBanner();
    EXPECT_FALSE(ads.bannerVisible());

    // Loading and the banner each record a request; showing an interstitial doesn't, since it uses
    // one that was asked for earlier.
    ASSERT_EQ(ads.requests().size(), 2u);
    EXPECT_EQ(ads.requests()[0].what, "interstitial");
    EXPECT_EQ(ads.requests()[1].what, "banner");
    EXPECT_EQ(ads.requests()[1].request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(ads.requests()[1].request.extras.at("npa"), "1");
    EXPECT_EQ(ads.appId(), "app-id");
    Time::Reset();
}

TEST(SandboxAds, WithoutAnInterfaceThePlaceholderClosesAtOnce) {
    Time::Reset();
    // With no delay the ad is ready at once, without a step of the frame clock.
    SandboxAds ads(0);
    ads.LoadInterstitial({});
    int closed = 0;
    // No handler is set, so there is nothing on screen that could dismiss the ad. The callback
    // runs inside this call, and a game waiting for it can go on.
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.interstitialShowing());
}

// --- doubles -------------------------------------------------------------------------------

TEST(PlatformDoubles, PurchasesAndAdsAnswerOnlyWhenTold) {
    TestPlatform platform;
    platform.purchases.prices = {{"seeds_small", "1 €"}};
    platform.purchases.unavailable = {"seeds_big"};
    std::vector<ProductInfo> offered;
    Platform::purchases().Initialize({"seeds_small", "seeds_big"},
                                     [&](std::vector<ProductInfo> p) { offered = p; });
    // Unlike the sandbox store, the double holds the callback until the test answers, so the time
    // before an answer can be tested too.
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(platform.purchases.AnswerInitialize());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].localizedPrice, "1 €");
    EXPECT_FALSE(offered[1].availableToPurchase);

    std::vector<std::string> results;
    auto done = [&](const std::string& id, bool ok) { results.push_back(id + (ok ? "+" : "-")); };
    // The double neither checks the ids nor refuses a second purchase; both wait in a queue and
    // are answered in the order they were made.
    Platform::purchases().Buy("a", done);
    Platform::purchases().Buy("b", done);
    EXPECT_EQ(platform.purchases.unansweredBuys(), 2u);
    EXPECT_TRUE(platform.purchases.AnswerBuy(false));
    EXPECT_TRUE(platform.purchases.AnswerBuy(true));
    EXPECT_FALSE(platform.purchases.AnswerBuy(true));
    EXPECT_EQ(results, (std::vector<std::string>{"a-", "b+"}));
    // The later success of "b" doesn't clear the reason left by "a".
    EXPECT_EQ(Platform::purchases().lastFailureReason(), "UserCancelled");

    Platform::ads().LoadInterstitial({{"game"}, {{"npa", "0"}}});
    EXPECT_FALSE(Platform::ads().IsInterstitialLoaded());
    platform.ads.FinishLoading();
    int closed = 0;
    Platform::ads().ShowInterstitial([&] { ++closed; });
    // The first call used up the loaded ad, so this one is counted in showCalls but shows nothing,
    // and its callback isn't run when the ad closes.
    Platform::ads().ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(platform.ads.showCalls, 2);
    EXPECT_EQ(platform.ads.shownAds, 1);
    EXPECT_TRUE(platform.ads.CloseInterstitial());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(platform.ads.interstitialRequests.at(0).extras.at("npa"), "0");
}
