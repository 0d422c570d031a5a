// Scene files. Any text must load into a scene (what could be read is still made) and
// content errors without a crash, and the scene must then run a few frames. The scene may
// place the templates and name the clips of the engine's test fixtures and of fuzz/seeds.
#include <string>

#include "engine/animation_clip.h"
#include "engine/content_error.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "probe.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    const std::string root = DEWDROP_SOURCE_DIR;
    engine::ContentErrors errors;
    engine::AnimationClips::LoadFolder(root + "/tests/fixtures/engine/clips", errors);
    engine::Templates::LoadFolder(root + "/tests/fixtures/engine/assets/templates", errors);
    engine::Templates::LoadFolder(root + "/fuzz/seeds/templates", errors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Time::Reset();
    fuzz::Probe::spawnsLeft = 16;
    engine::ContentErrors errors;
    engine::Scene scene;
    engine::SceneLoader::LoadText(fuzz::Text(data, size), "scenes/fuzz.json", scene, errors);
    (void)errors.ToString();
    for (int frame = 0; frame < 3; ++frame) {
        engine::Time::Advance(1.0f / 60);
        scene.Step();
    }
    (void)engine::SceneLoader::TakeRequest();
    return 0;
}
