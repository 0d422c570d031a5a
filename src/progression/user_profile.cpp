/*
 * Lookups here fall back to 0 for a missing key without adding it, while storing a score creates
 * the level's entry.
 */
#include "progression/user_profile.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::string ShortDate(const engine::DateTime& t) {
    return fmt::format("{:04}-{:02}-{:02}", t.Year(), t.Month(), t.Day());
}

}  // namespace

int32_t UserProfile::GetItemCount(const std::string& id) const {
    auto it = inventory.find(id);
    return it == inventory.end() ? 0 : it->second;
}

int32_t UserProfile::GetScore(int32_t level_number) const {
    auto it = score.find(level_number);
    return it == score.end() ? 0 : it->second;
}

void UserProfile::SetScore(int32_t level_number, int32_t value) {
    // A level scored for the first time starts at 0 here, so a negative score is stored as 0; with
    // 1520 stored, 1400 changes nothing.
    int32_t& best = score[level_number];
    best = std::max(best, value);
}

bool UserProfile::IsEmpty() const {
    if (current_level >= 2) return false;
    // Any owned item counts, lives included; zero and negative counts do not.
    return std::none_of(inventory.begin(), inventory.end(),
                        [](const auto& item) { return item.second >= 1; });
}

std::string UserProfile::ToString() const {
    return fmt::format(
        "Name: {}, Facebook ID: {}, Current level: {}, Score count: {}, Last save: {}, "
        "Next life time: {}, Daily reward: {}",
        name, facebookID, current_level, score.size(), lastSave.ToString(),
        ShortDate(next_life_time), ShortDate(daily_raward));
}
