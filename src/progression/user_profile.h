// Everything the game keeps about the player between runs: how far the map is open, the
// best score of every level, the items owned, when the next life is due and when the daily
// spin is free again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/platform/date_time.h"

class UserProfile {
  public:
    // Moment of the last write, always UTC.
    engine::DateTime lastSave{};
    std::string name;
    // Levels 1 to current_level are open on the map.
    int32_t current_level = 1;
    // When the lives routine adds the next life; local time.
    engine::DateTime next_life_time{};
    // When the daily spin of the wheel becomes free again; a date and an hour, unspecified kind.
    engine::DateTime daily_raward{};
    // Item id ("life", "seed", "spin", "move", "time", boosters ...) -> count. Callers test a
    // count before they spend it; every change keeps it in 0 ... maxItemCount, so a reward
    // on a huge count saturates instead of wrapping negative.
    std::map<std::string, int32_t> inventory;
    // Level number -> best score.
    std::map<int32_t, int32_t> score;
    std::string facebookID;

    // profile["seed"] reads the count (0 for an id never set, without adding it);
    // profile["seed"] = n, += n, -= n, ++ and -- store a new count.
    class ItemSlot {
      public:
        operator int32_t() const { return profile_.GetItemCount(id_); }
        ItemSlot& operator=(int32_t count) {
            profile_.SetItemCount(id_, count);
            return *this;
        }
        ItemSlot& operator=(const ItemSlot& other) { return *this = static_cast<int32_t>(other); }
        ItemSlot& operator+=(int32_t n) { return *this = Clamped(int64_t(*this) + n); }
        ItemSlot& operator-=(int32_t n) { return *this = Clamped(int64_t(*this) - n); }
        ItemSlot& operator++() { return *this += 1; }
        ItemSlot& operator--() { return *this -= 1; }

      private:
        friend class UserProfile;
        ItemSlot(UserProfile& profile, std::string id) : profile_(profile), id_(std::move(id)) {}
        UserProfile& profile_;
        std::string id_;
    };

    ItemSlot operator[](const std::string& id) { return ItemSlot(*this, id); }
    int32_t operator[](const std::string& id) const { return GetItemCount(id); }

    static constexpr int32_t maxItemCount = INT32_MAX;
    // A count brought into 0 ... maxItemCount.
    static int32_t Clamped(int64_t count) {
        return static_cast<int32_t>(count < 0 ? 0 : count > maxItemCount ? maxItemCount : count);
    }

    int32_t GetItemCount(const std::string& id) const;
    // Replaces the count (adding the id when it is missing), kept in 0 ... maxItemCount.
    void SetItemCount(const std::string& id, int32_t count) { inventory[id] = Clamped(count); }

    // The best score of a level, 0 for a level never scored.
    int32_t GetScore(int32_t level_number) const;
    // Keeps the larger of the stored best score and `value`: a best score never goes down.
    void SetScore(int32_t level_number, int32_t value);

    // A profile with nothing worth keeping: the map is not past level 1 and no item is owned.
    bool IsEmpty() const;

    // One line for the developer's log: name, account, level, scored levels and the dates.
    std::string ToString() const;
};
