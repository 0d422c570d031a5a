// Everything the game loads before its first scene: content from the assets folder and the
// player's data folder. Shared by the window, `shot` and `simulate`.
#pragma once

#include <filesystem>
#include <string>

#include "engine/content_error.h"

namespace app {

// Loads clips, templates, levels, sprites and sounds from the assets folder. Problems are
// collected; the game runs with what loaded. Headless runs that never play a sound pass
// renderSounds = false: names only, no rendering.
void LoadGameContent(engine::ContentErrors& errors, bool renderSounds = true);

// Opens the preference store in `dataDir`, or in the player's default folder when empty.
// Returns the folder used.
std::filesystem::path OpenPlayerData(const std::string& dataDir);

// A fresh, empty data folder of its own for tests and simulate, so that they never touch
// the player's progress.
std::filesystem::path OpenTemporaryPlayerData();

}  // namespace app
