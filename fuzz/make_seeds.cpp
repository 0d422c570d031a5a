// Writes the seed inputs of the profile and preference fuzzers with the game's own writers:
// profiles saved by UserProfileUtils as store lines (see support.h), and preference files
// saved by the store, alone, with their previous copy, damaged, and in the odd corners of
// the format (text that is not UTF-8, NaN and infinite floats, the largest integers).
//
//     fuzz_make_seeds <profile seed folder> <preferences seed folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "support.h"

namespace fs = std::filesystem;
using engine::DateTime;
using engine::DateTimeKind;
using engine::Preferences;

namespace {

// Binary mode keeps every byte as given: line breaks are not translated, so a damaged or cut seed
// reaches the disk exactly as it was built. An older seed of the same name is replaced.
void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

UserProfile Typical() {
    UserProfile p;
    p.name = "Meadow Player";
    p.current_level = 7;
    p.next_life_time = DateTime::FromCalendar(2026, 6, 15, 12, 30, 0, DateTimeKind::Local);
    p.daily_raward = DateTime::FromCalendar(2026, 6, 16, 10, 0, 0);
    p.inventory = {{"life", 5}, {"seed", 120}, {"spin", 1}, {"spoon", 3}, {"hand", 2}};
    p.score = {{1, 1520}, {2, 3400}, {3, 900}};
    p.facebookID = "1234567890";
    return p;
}

// Values at the edges of their types: the largest level, the latest date, a time one second into
// year 1, and inventory counts that are negative or at either end of 32 bits. The name has bytes
// above 0x7f, which the line form has to write as \xHH.
UserProfile Extreme() {
    UserProfile p;
    p.name = "\xd0\x98\xd0\xb3\xd1\x80\xd0\xbe\xd0\xba \xe2\x98\x85";
    p.current_level = std::numeric_limits<int32_t>::max();
    p.next_life_time = DateTime::MaxValue();
    p.daily_raward = DateTime::FromCalendar(1, 1, 1, 0, 0, 1);
    p.inventory = {{"life", -3},
                   {"seed", std::numeric_limits<int32_t>::max()},
                   {"rainbow", std::numeric_limits<int32_t>::min()}};
    p.score = {{-1, 5}, {9999, std::numeric_limits<int32_t>::max()}};
    return p;
}

// Store contents: the profile's keys as the game writes them, and as damage leaves them.
std::vector<std::pair<std::string, std::function<void()>>> Stores() {
    // Each entry is a seed name and a function that fills whichever store is open when it runs, so
    // main must open a clean store first. The order counts too: main pairs each store with the
    // bytes of the one before it.
    return {
        {"fresh", [] {}},
        {"typical",
         [] {
             UserProfile p = Typical();
             UserProfileUtils::WriteProfileOnDevice(p);
             Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
             Preferences::SetString("Language", "English");
             Preferences::SetFloat("Music Volume", 0.4f);
             Preferences::SetFloat("SFX Volume", 1);
             Preferences::SetInt("Mute", 0);
         }},
        {"empty_profile",
         [] {
             UserProfile p;
             UserProfileUtils::WriteProfileOnDevice(p);
         }},
        {"extreme",
         [] {
             UserProfile p = Extreme();
             UserProfileUtils::WriteProfileOnDevice(p);
         }},
        {"damaged",
         [] {
             // Several keys get a value of another type than level_zero gives them: the level is
             // text here and an integer there, the last save a float here and text there.
             Preferences::SetString(UserProfileUtils::nameKey, "bad\xff\xfe name\n");
             Preferences::SetString(UserProfileUtils::currentLevelKey, "12");
             Preferences::SetFloat(UserProfileUtils::lastSaveKey, 1.5f);
             // The smallest 64-bit integer; the next key has digits with a stray letter after
             // them.
             Preferences::SetString(UserProfileUtils::nextLifeTimeKey, "-9223372036854775808");
             Preferences::SetString(UserProfileUtils::dailyRewardKey, "638823708000000000x");
             Preferences::SetInt(UserProfileUtils::facebookIdKey, 42);
             // One oddity per entry: no count, no name, two colons, "life" a second time, spaces
             // around the number, a plus sign, and a count too large for 32 bits.
             Preferences::SetString(
                 UserProfileUtils::inventoryKey,
                 "life:5;seed;:3;spin:1:2;life:7;move: 2 ;time:+4;x:99999999999");
             // Level 1 comes twice, then a key that is no number, a missing score, an empty entry
             // and a negative score.
             Preferences::SetString(UserProfileUtils::scoreKey, "1:100;1:200;a:3;2:;;3:-5");
             Preferences::SetFloat("Music Volume", std::numeric_limits<float>::quiet_NaN());
             Preferences::SetFloat("SFX Volume", -std::numeric_limits<float>::infinity());
         }},
        {"level_zero",
         [] {
             Preferences::SetInt(UserProfileUtils::currentLevelKey, 0);
             Preferences::SetString(UserProfileUtils::lastSaveKey, "0");
             Preferences::SetString(UserProfileUtils::nextLifeTimeKey, "0");
             Preferences::SetString(UserProfileUtils::dailyRewardKey, "");
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <profile seed folder> <preferences seed folder>\n",
                     argv[0]);
        return 2;
    }
    fuzz::Quiet();
    // The clock starts from a set date, so times the writers take from it do not depend on the day
    // the seeds are made.
    engine::Platform::Install(std::make_unique<engine::ScriptedClock>(
        DateTime::FromCalendar(2026, 6, 15, 12, 0, 0, DateTimeKind::Utc), 2.0));
    const fs::path profiles = argv[1], preferences = argv[2];
    fs::create_directories(profiles);
    fs::create_directories(preferences);
    const fs::path file = fuzz::Scratch() / Preferences::fileName;
    const fs::path backup = Preferences::BackupFile(file);
    const std::string marker = "\n#### previous copy ####\n";

    std::string previous;
    for (auto& [name, fill] : Stores()) {
        // Both files must be gone before Open, or values of the last store could carry over into
        // this one. The error code overload keeps a failed removal from throwing.
        std::error_code ec;
        fs::remove(file, ec);
        fs::remove(backup, ec);
        Preferences::Open(file);
        fill();
        // The lines come from the open store, but the preference seed is read back from disk, so
        // Save has to come before Read.
        Write(profiles / (name + ".txt"), fuzz::StoreLines());
        Preferences::Save();
        const std::string bytes = Read(file);
        Write(preferences / (name + ".txt"), bytes);
        // The copy is the file of the store before this one, so level_zero_with_copy.txt holds
        // level_zero, the marker, then damaged. The first store has nothing before it and gets
        // neither file.
        if (!previous.empty()) {
            Write(preferences / (name + "_with_copy.txt"), bytes + marker + previous);
            // A file cut short by a crash, with the good copy beside it.
            Write(preferences / (name + "_cut_short.txt"),
                  bytes.substr(0, bytes.size() / 2) + marker + previous);
        }
        previous = bytes;
    }
    Write(preferences / "empty.txt", "");
    // A first line with no entries after it.
    Write(preferences / "header_only.txt", "dewdrop-preferences 1 cbf29ce484222325 0\n");
    return 0;
}
