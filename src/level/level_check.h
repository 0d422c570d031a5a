// The checks a level must pass before it is played: sizes, colours, cells inside the
// board, teleports to existing cells, known blockers, chips and jam, rising star scores, a
// goal the level can reach, and cells that generators can refill.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "level/level_profile.h"

// The names a level may use, as the rest of the content defines them. The defaults are
// the game's built-in kinds; the template registry and the chip registry can supply
// their own sets.
struct LevelContentNames {
    std::set<std::string> blockTypes{"Block", "Branch", "Weed"};
    std::set<std::string> chipKinds{"SimpleChip",       "Stone",     "Sugar",
                                    "SimpleBomb",       "CrossBomb", "LineBombHorizontal",
                                    "LineBombVertical", "ColorBomb", "UltraColorBomb",
                                    "RainbowHeart",     "Ladybird"};
    std::set<std::string> jamTypes{"Jam A"};
};

// The ranges a level's numbers must keep, so that nothing the game adds to them (the 20
// extra moves of a move level, bonus points, extra moves or seconds bought) can overflow.
struct LevelRanges {
    static constexpr int32_t maxLimit = 9999;       // moves or seconds
    static constexpr int32_t maxScore = 100000000;  // each star score
    static constexpr int32_t maxCount = 10000;      // sugar drops, chips of a colour
};

// Adds every problem of the profile to `errors`. `slotIndex[i]` is the position in the
// file's "slots" list of (*profile.slots)[i], for messages; empty means the same index.
void CheckLevel(const LevelProfile& profile, const LevelContentNames& names,
                engine::ContentErrors& errors, const std::vector<size_t>& slotIndex = {});
