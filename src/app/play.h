// `dewdrop play`: the game in a window. The game supplies its scene through a builder;
// until it does, the engine's demonstration screen is shown. Without a display it says so
// in one line and names the alternatives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace app {

struct PlaySettings {
    int width = 540, height = 960;
    bool fullscreen = false;
    bool mute = false;
    int level = 0;
    std::string levelFile;  // a level file to start at once (the editor's play-test)
    std::string dataDir, lang;
    uint64_t seed = 0;        // 0: from the clock
    float maxSeconds = 0;     // close after this long (0: when the player closes it)
    std::string capturePath;  // tests: the last frame drawn is also saved there as PNG
};

using PlaySceneBuilder = std::function<void(engine::Scene&, const PlaySettings&)>;

void SetPlaySceneBuilder(PlaySceneBuilder build);
PlaySceneBuilder GetPlaySceneBuilder();

// 0 when the window was closed normally; 1 without a display or on failure.
int RunPlay(const PlaySettings& settings, const PlaySceneBuilder& build);

}  // namespace app
