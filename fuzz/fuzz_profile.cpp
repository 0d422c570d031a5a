// The player's profile as the preference store keeps it. The input is a set of store values
// (see StoreLines in support.h): any text, integer or float under any key, most usefully
// the profile's own keys. Reading a profile from such a store must never crash, and the
// profile read must survive the game's own save: written to the device, the store reopened
// from its file, and read again, it must come back field for field, and every other value
// of the store must come back too.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "support.h"

namespace fs = std::filesystem;
using engine::DateTime;
using engine::Preferences;

namespace {

fs::path g_file;

// The machine's own time-zone rules (with daylight saving, see LLVMFuzzerInitialize) at a
// fixed moment, so that a run can be replayed.
class ZoneClock : public engine::IClock {
  public:
    DateTime Now() override {
        DateTime utc = UtcNow();
        return {utc.ticks + UtcOffsetAtUtc(utc.ticks), engine::DateTimeKind::Local};
    }
    DateTime UtcNow() override {
        return DateTime::FromCalendar(2026, 3, 29, 1, 30, 0, engine::DateTimeKind::Utc);
    }
};

std::string DateText(const DateTime& d) {
    return std::to_string(d.ticks) + "/" + std::to_string(static_cast<int>(d.kind));
}

// Every field, exactly.
std::string Describe(const UserProfile& p) {
    std::string out = "name=" + p.name + "\nfacebookID=" + p.facebookID +
                      "\ncurrent_level=" + std::to_string(p.current_level) +
                      "\nlastSave=" + DateText(p.lastSave) +
                      "\nnext_life_time=" + DateText(p.next_life_time) +
                      "\ndaily_raward=" + DateText(p.daily_raward) + "\ninventory=";
    for (const auto& [id, count] : p.inventory)
        out += "[" + id + "]=" + std::to_string(count) + " ";
    out += "\nscore=";
    for (const auto& [level, best] : p.score)
        out += std::to_string(level) + "=" + std::to_string(best) + " ";
    return out + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // Central European time with its summer time, written as a rule so that no zone files
    // are needed: local times convert, and some fall into the hour that summer time skips
    // or the hour it repeats.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    engine::Platform::Install(std::make_unique<ZoneClock>());
    g_file = fuzz::Scratch() / "preferences.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove(g_file, ec);
    fs::remove(Preferences::BackupFile(g_file), ec);
    Preferences::Open(g_file);
    fuzz::SetStoreFromLines(fuzz::Text(data, size));

    UserProfile first = UserProfileUtils::ReadProfileFromDevice();
    (void)first.ToString();
    (void)first.IsEmpty();
    UserProfileUtils::WriteProfileOnDevice(first);
    const std::string stored = fuzz::StoreLines();

    Preferences::Open(g_file);
    FUZZ_CHECK(fuzz::StoreLines() == stored,
               "the store written:\n" + stored + "read back:\n" + fuzz::StoreLines());
    UserProfile second = UserProfileUtils::ReadProfileFromDevice();
    FUZZ_CHECK(
        Describe(first) == Describe(second),
        "first read:\n" + Describe(first) + "after a save, read again:\n" + Describe(second));
    return 0;
}
