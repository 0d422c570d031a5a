// `dewdrop shot`: runs a scene headless for some seconds of game time and writes a PNG of
// the screen. The game supplies the scene through a builder; until it does, a built-in
// demonstration screen of the engine's drawing and widgets is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace app {

struct ShotOptions {
    std::string out;
    int width = 540, height = 960;
    float seconds = 3;
    std::string page;
    int level = 0;
    std::string levelFile;
    std::string lang;  // the language the game is shown in; "" the stored or device one
    std::string bot;   // with a level: "greedy", "random" or "hint" plays it; "" nobody
    uint64_t seed = 1;
};

using SceneBuilder = std::function<void(engine::Scene&, const ShotOptions&)>;

// "WxH" with both at least 1.
bool ParseSize(const std::string& text, int& width, int& height);
// Builds the scene, runs `seconds` of frames and writes the picture; 0 on success, else a
// message on standard error and 1.
int RunShot(const ShotOptions& options, const SceneBuilder& build);

// A builder that stages something over time (a level entered, played, then a page) holds
// the picture back: RunShot steps frames while the hold says so, instead of `seconds`,
// and fails with the error when one was set. Both are cleared before each build.
std::function<bool()>& ShotHold();
std::string& ShotError();

// What `dewdrop shot` renders: the game registers its scene builder at start-up; until
// then it is the demonstration screen.
void SetShotSceneBuilder(SceneBuilder build);
SceneBuilder ShotSceneBuilder();

// The engine's demonstration screen: a meadow board with a few pieces, a sparkle, a bolt,
// and a panel with a title, text, a bar and two buttons.
void BuildDemoScene(engine::Scene& scene);

}  // namespace app
