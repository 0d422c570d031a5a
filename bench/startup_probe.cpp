/*
 * Loads the content and the game scene, steps and draws one frame, and reports success by a
 * printed line and exit code 0. Clock, input and random state are reset before the scene loads.
 */
#include "startup_probe.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/game_content.h"
#include "engine/content_error.h"
#include "engine/headless/headless_loop.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/time.h"

namespace bench {

int RunStartupProbe() {
    engine::Log::SetEcho(false);
    std::filesystem::path data = app::OpenTemporaryPlayerData();
    engine::ContentErrors errors;
    app::LoadGameContent(errors, /*renderSounds=*/true);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::InitState(1);
    engine::Screen::SetSize(720, 1280);
    int code = 1;
    {
        // The inner block destroys the loop and the scene before the preferences and the data
        // folder go.
        engine::Scene scene;
        engine::SceneLoader::Load(1, scene, errors);
        engine::HeadlessLoop loop(scene, 720, 1280);
        loop.Step();
        engine::SpriteImage frame = loop.Render();
        if (frame.width == 720 && frame.height == 1280) {
            std::fputs("frame\n", stdout);
            // Into a pipe, stdout is buffered; without the flush the waiting parent would also
            // time the cleanup below.
            std::fflush(stdout);
            code = 0;
        }
    }
    engine::Preferences::OpenInMemory();
    std::error_code ignored;
    if (!data.empty()) std::filesystem::remove_all(data, ignored);
    return code;
}

}  // namespace bench
