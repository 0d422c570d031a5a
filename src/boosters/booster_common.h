// Small steps every booster shares: the inventory, the quiet board, the pages.
#pragma once

#include <cstdint>
#include <string>

#include "engine/routine.h"

class UserProfile;

namespace boosters {

// The player's profile, or none before it is loaded.
UserProfile* Profile();
// How many of the item the player owns (0 without a profile).
int32_t Count(const std::string& itemId);
// Takes one of the item from the inventory and lets every counter redraw.
void Spend(const std::string& itemId);
// Gives one back (a booster that could not act after it was paid for).
void GiveBack(const std::string& itemId);
// The level is in play and nothing on the board moves.
bool BoardQuiet();
// Ends once the board has been quiet for more than `seconds`.
engine::Routine WaitForQuiet(float seconds);
// Shows a page once no panel moves (a page asked for while one moves would be dropped).
engine::Routine ShowPageWhenSettled(std::string page);
void ShowPage(const std::string& page);

}  // namespace boosters
