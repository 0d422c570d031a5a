// What the session's life cycle and its goal and limit routines share: the ways out to the
// pages, the sounds, the debug console and the player's profile, and the level in play.
#pragma once

#include <string>

#include "level/level_profile.h"

class UserProfile;

namespace session_life {

// The level being played; a default profile while none is selected.
const LevelProfile& CurrentLevel();
// The player's profile, or none before it is read.
UserProfile* Profile();

void ShowPage(const std::string& name);
// A panel clip runs: page changes would be refused now.
bool PanelsAnimating();
// A sound effect by name.
void Shot(const std::string& name);
// The state of one of the session's routines in the debug console: "Status (Base)" ...
void Status(const std::string& routine, const std::string& text);
void DebugValue(const std::string& name, const std::string& value);

}  // namespace session_life
