// The game's own scenes for the window and for `dewdrop shot`: content and player data are
// loaded, then the game scene; a shot may ask for one page, which is shown at once.
#pragma once

namespace app {

// Makes `dewdrop play` and `dewdrop shot` run the game's scenes instead of the engine's
// demonstration screen.
void UseGameScenes();

}  // namespace app
