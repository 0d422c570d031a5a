// Writing the player's profile to the device's preference store and reading it back.
//
// Stored form, one key per field:
//   "Profile_name", "Profile_facebookID"  text as it is
//   "Profile_current_level"               integer; 0 or missing reads as 1
//   "Profile_last_save", "Profile_next_life_time", "Profile_daily_raward"
//                                          the date-time code in decimal ("0" = the minimum)
//   "Profile_inventory"                    "life:5;seed:120;spin:1"
//   "Profile_score"                        level:best, "1:1520;2:3400"
// A value that does not decode falls back to the default of its own field (for the two
// lists, only the damaged entries are dropped) and is logged; nothing else is lost.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/date_time.h"
#include "progression/user_profile.h"

class UserProfileUtils {
  public:
    static constexpr const char* nameKey = "Profile_name";
    static constexpr const char* currentLevelKey = "Profile_current_level";
    static constexpr const char* lastSaveKey = "Profile_last_save";
    static constexpr const char* nextLifeTimeKey = "Profile_next_life_time";
    static constexpr const char* dailyRewardKey = "Profile_daily_raward";
    static constexpr const char* facebookIdKey = "Profile_facebookID";
    static constexpr const char* inventoryKey = "Profile_inventory";
    static constexpr const char* scoreKey = "Profile_score";
    // 1 once the player has won any level; 0 or missing before.
    static constexpr const char* firstPassKey = "FirstPass";

    // Stamps lastSave with the current UTC time, writes every key and flushes the store to
    // the device; false when the device refused the write (the values stay in the store and
    // the next write tries again).
    static bool WriteProfileOnDevice(UserProfile& profile);
    // A fresh profile filled from the store. A daily reward that was never stored falls due
    // on 1 January 1971 at the project's `dailyreward_hour`, so a fresh device gets it at once.
    static UserProfile ReadProfileFromDevice();

    // The list forms. Parsing keeps every sound entry and logs each one it drops, naming
    // `where` (the key or the authored field the text came from).
    static std::string FormatInventory(const std::map<std::string, int32_t>& inventory);
    static std::map<std::string, int32_t> ParseInventory(const std::string& text,
                                                         const std::string& where);
    static std::string FormatScores(const std::map<int32_t, int32_t>& score);
    static std::map<int32_t, int32_t> ParseScores(const std::string& text,
                                                  const std::string& where);

    // The date-time code (DateTime::ToBinary) as decimal text, and back; none when the text
    // is not a code.
    static std::string FormatDateTime(const engine::DateTime& time);
    static std::optional<engine::DateTime> ParseDateTime(const std::string& text);
};
