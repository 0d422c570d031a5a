#include "app/play.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/shot.h"
#include "engine/audio/audio.h"
#include "engine/content_error.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_state.h"
#include "engine/sdl/sdl_window.h"
#include "engine/time.h"

namespace app {

namespace {
// The static starts out empty, and that emptiness is what GetPlaySceneBuilder tests for.
PlaySceneBuilder& Registered() {
    static PlaySceneBuilder builder;
    return builder;
}
}  // namespace

void SetPlaySceneBuilder(PlaySceneBuilder build) {
    Registered() = std::move(build);
}

PlaySceneBuilder GetPlaySceneBuilder() {
    if (Registered()) return Registered();
    return [](engine::Scene& scene, const PlaySettings&) { BuildDemoScene(scene); };
}

int RunPlay(const PlaySettings& settings, const PlaySceneBuilder& build) {
    using namespace engine;
    uint64_t seed = settings.seed;
    if (seed == 0)
        seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Time::Reset();
    Input::Reset();
    Random::InitState(seed);
    Screen::SetSize(settings.width, settings.height);
    auto scene = std::make_unique<Scene>();
    build(*scene, settings);

    WindowOptions options;
    options.width = settings.width;
    options.height = settings.height;
    options.fullscreen = settings.fullscreen;
    options.maxSeconds = settings.maxSeconds;
    options.capturePath = settings.capturePath;
    // A scene change ends the old scene before the new one wakes, so the managers of the
    // new scene are the ones in charge, and nothing the old one left behind reaches it.
    options.changeScene = [&scene](int buildIndex) {
        scene.reset();
        engine::SceneState::Reset();
        scene = std::make_unique<Scene>();
        ContentErrors errors;
        SceneLoader::Load(buildIndex, *scene, errors);
        if (!errors.list().empty()) std::fprintf(stderr, "%s\n", errors.ToString().c_str());
        return scene.get();
    };
    std::string error;
    WindowResult result = RunWindow(*scene, options, &error);
    // Nothing the player set is lost on the way out, and the sound device closes with the
    // window.
    engine::Preferences::Save();
    engine::Audio::Shutdown();
    switch (result) {
        case WindowResult::Closed:
            return 0;
        case WindowResult::NoDisplay:
            std::fprintf(
                stderr,
                "dewdrop: no display to open a window on (%s); run it as `xvfb-run dewdrop` for a "
                "virtual one, or use `dewdrop simulate` to play headless.\n",
                error.empty() ? "no DISPLAY" : error.c_str());
            return 1;
        case WindowResult::Failed:
            std::fprintf(stderr, "dewdrop: the window could not be set up: %s\n", error.c_str());
            return 1;
    }
    return 1;
}

}  // namespace app
