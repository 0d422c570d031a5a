/*
 * Turns a profile into preference entries and back. Writing formats each map as a
 * "key:value;key:value" text and each date as a decimal number, then saves the store in one go.
 * Reading runs the same formats backwards through shared helpers that split, trim and check the
 * text. A damaged value is logged and falls back on its own, so one bad entry does not cost the
 * player the rest of the profile. Keys and formats must stay matched between the two directions.
 */
#include "progression/user_profile_utils.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "level/project_parameters.h"

using engine::Log;
using engine::Preferences;

namespace {

// Gives one part more than there are separators, empty ones included: "a::b" on ':' yields "a", ""
// and "b". The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // For the last part end is npos; the length is then larger than what is left, and substr
        // cuts it at the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    // A non-space character is known to exist here, so the backward search succeeds. For " 12 "
    // first is 1 and the last is 2, giving length 2.
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A whole decimal number with an optional sign and nothing else around it but spaces.
template <typename Int>
std::optional<Int> ParseDecimal(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading '-' but not a '+', so the plus is taken off by hand. Without
    // the check for a following '-', "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars stops without an error at the first character it cannot use, so "12x" would pass
    // as 12 if the end were not compared. A number too large for Int, such as 2147483648 for
    // int32_t, comes back as an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void Dropped(const std::string& where, std::string_view entry, const char* why) {
    Log::Warning("Profile: dropped the entry \"" + std::string(entry) + "\" of " + where + " (" +
                 why + ")");
}

// Calls `take(first, second)` for every entry "first:second" of a ";" list; entries of
// any other shape are logged and skipped. Empty entries (a stray ";") are ignored.
template <typename Take>
void ForEachPair(const std::string& text, const std::string& where, Take take) {
    if (text.empty()) return;
    for (std::string_view entry : Split(text, ';')) {
        if (Trim(entry).empty()) continue;
        auto parts = Split(entry, ':');
        // "seed:3:4" makes three parts and is dropped here, while "seed:" makes two and is left
        // for the callback to refuse over its blank value.
        if (parts.size() != 2) {
            Dropped(where, entry, "not of the form key:value");
            continue;
        }
        // The callback gets views into the text, so it has to copy whatever it keeps.
        take(entry, parts[0], parts[1]);
    }
}

// The stored value of a key when it holds text; a value of another type is logged and
// reads as missing.
std::string ReadText(const char* key) {
    if (!Preferences::Has(key)) return "";
    std::string value = Preferences::GetString(key, "");
    // Stored text reads the same whatever default is passed. If the second read follows its own
    // default instead, the key holds another type.
    if (value.empty() && Preferences::GetString(key, "-") != "") {
        Log::Warning(std::string("Profile: \"") + key + "\" does not hold a text; it is ignored");
    }
    return value;
}

// Leaves the field untouched when the key is missing or its text is no date, so the caller must
// set the default before calling.
void ReadDate(const char* key, engine::DateTime& field) {
    std::string text = ReadText(key);
    if (text.empty()) return;
    if (auto time = UserProfileUtils::ParseDateTime(text)) {
        field = *time;
        return;
    }
    Log::Warning(std::string("Profile: \"") + key + "\" holds \"" + text +
                 "\", which is not a date; the default is kept");
}

int32_t ReadCurrentLevel() {
    const char* key = UserProfileUtils::currentLevelKey;
    int value = Preferences::GetInt(key, 0);
    // The same test with two defaults, 0 and 1: a stored number answers both reads alike, so
    // differing answers mean that the key exists but holds no number.
    if (Preferences::Has(key) && value != Preferences::GetInt(key, 1)) {
        Log::Warning("Profile: \"Profile_current_level\" does not hold a number; level 1 is used");
        return 1;
    }
    if (value < 0) {
        Log::Warning("Profile: \"Profile_current_level\" holds " + std::to_string(value) +
                     "; level 1 is used");
        return 1;
    }
    // A missing key arrives here as 0 and becomes level 1, the lowest level the map opens.
    return value == 0 ? 1 : value;
}

}  // namespace

std::string UserProfileUtils::FormatInventory(const std::map<std::string, int32_t>& inventory) {
    std::string text;
    // The map iterates in id order, so equal inventories give equal texts: 3 of "spoon" and 2 of
    // "hand" become "hand:2;spoon:3".
    for (const auto& [id, count] : inventory) {
        if (!text.empty()) text += ';';
        text += id + ':' + std::to_string(count);
    }
    return text;
}

std::map<std::string, int32_t> UserProfileUtils::ParseInventory(const std::string& text,
                                                                const std::string& where) {
    std::map<std::string, int32_t> items;
    ForEachPair(text, where,
                [&](std::string_view entry, std::string_view id, std::string_view count) {
                    auto value = ParseDecimal<int32_t>(count);
                    // Dropped returns void, so returning its call logs the entry and leaves the
                    // callback in one step.
                    if (id.empty()) return Dropped(where, entry, "no item id");
                    if (!value) return Dropped(where, entry, "the count is not a whole number");
                    // A negative count cannot be owned (and a negative life count would
                    // never refill): it reads as none.
                    if (*value < 0) {
                        Log::Warning("Profile: the count of \"" + std::string(id) + "\" in " +
                                     where + " is " + std::to_string(*value) + "; it reads as 0");
                        value = 0;
                    }
                    // A repeated id cannot come from a write of ours; the first entry stands.
                    if (!items.emplace(std::string(id), *value).second)
                        Dropped(where, entry, "the item is listed twice");
                });
    return items;
}

std::string UserProfileUtils::FormatScores(const std::map<int32_t, int32_t>& score) {
    std::string text;
    for (const auto& [level, best] : score) {
        if (!text.empty()) text += ';';
        text += std::to_string(level) + ':' + std::to_string(best);
    }
    return text;
}

std::map<int32_t, int32_t> UserProfileUtils::ParseScores(const std::string& text,
                                                         const std::string& where) {
    std::map<int32_t, int32_t> scores;
    ForEachPair(text, where,
                [&](std::string_view entry, std::string_view level, std::string_view best) {
                    auto number = ParseDecimal<int32_t>(level);
                    auto value = ParseDecimal<int32_t>(best);
                    if (!number || !value) return Dropped(where, entry, "not two whole numbers");
                    // Levels count from 1, but a best score of 0 is valid and kept.
                    if (*number < 1 || *value < 0)
                        return Dropped(where, entry, "no level number or a negative score");
                    // A level listed twice keeps its better score, as a best score never goes down.
                    auto [it, added] = scores.emplace(*number, *value);
                    if (added) return;
                    // When emplace refuses a repeated level, it points at the entry already
                    // stored. "5:100;5:250" therefore raises 100 to 250, and the warning follows
                    // whichever score was better.
                    if (*value > it->second) it->second = *value;
                    Dropped(where, entry, "the level is listed twice; the better score stands");
                });
    return scores;
}

// The kind of the date travels in the code's top bits. A local time has bit 63 set and prints as a
// negative number, which is why the parser must accept a sign.
std::string UserProfileUtils::FormatDateTime(const engine::DateTime& time) {
    return std::to_string(time.ToBinary());
}

std::optional<engine::DateTime> UserProfileUtils::ParseDateTime(const std::string& text) {
    auto code = ParseDecimal<int64_t>(text);
    if (!code) return std::nullopt;
    // A number that parses can still name no date, in which case the result is empty and ReadDate
    // keeps its default.
    return engine::DateTime::TryFromBinary(*code);
}

bool UserProfileUtils::WriteProfileOnDevice(UserProfile& profile) {
    // Stamped into the caller's own profile, and before the dates are formatted, so memory and
    // store agree on the moment of the save.
    profile.lastSave = engine::Platform::clock().UtcNow();
    Preferences::SetString(nameKey, profile.name);
    Preferences::SetInt(currentLevelKey, profile.current_level);
    Preferences::SetString(lastSaveKey, FormatDateTime(profile.lastSave));
    Preferences::SetString(nextLifeTimeKey, FormatDateTime(profile.next_life_time));
    Preferences::SetString(dailyRewardKey, FormatDateTime(profile.daily_raward));
    Preferences::SetString(facebookIdKey, profile.facebookID);
    Preferences::SetString(inventoryKey, FormatInventory(profile.inventory));
    Preferences::SetString(scoreKey, FormatScores(profile.score));
    // Puts the values set above on the device together with any set earlier, such as the
    // starting-items mark. Its result is what SaveNow reports to its caller.
    return Preferences::Save();
}

UserProfile UserProfileUtils::ReadProfileFromDevice() {
    const int dailyreward_hour = ProjectParameters::main ? ProjectParameters::main->dailyreward_hour
                                                         : ProjectParametersData{}.dailyreward_hour;
    UserProfile profile;
    profile.name = ReadText(nameKey);
    profile.current_level = ReadCurrentLevel();
    ReadDate(lastSaveKey, profile.lastSave);
    ReadDate(nextLifeTimeKey, profile.next_life_time);
    // A reward never stored (or stored damaged) is due at once: long ago, at the reward hour.
    profile.daily_raward = engine::DateTime::FromCalendar(1971, 1, 1, dailyreward_hour, 0, 0);
    // Has to follow the default above, since ReadDate only overwrites the field when it finds a
    // valid date.
    ReadDate(dailyRewardKey, profile.daily_raward);
    profile.facebookID = ReadText(facebookIdKey);
    // The quoted key is passed along so that a warning about a dropped entry names the stored
    // value it came from.
    profile.inventory =
        ParseInventory(ReadText(inventoryKey), std::string("\"") + inventoryKey + "\"");
    profile.score = ParseScores(ReadText(scoreKey), std::string("\"") + scoreKey + "\"");
    return profile;
}
