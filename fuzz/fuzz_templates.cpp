// Template files. Any text must load into templates and content errors without a crash;
// then every template that loaded is copied into a scene (the game's real components and a
// probe component with a field of every kind, see probe.h) and the scene runs a few frames,
// as the game does with every template it makes. Copies that name clips find the clips of
// the engine's test fixtures.
#include <string>

#include "engine/animation_clip.h"
#include "engine/content_error.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "probe.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    engine::ContentErrors errors;
    engine::AnimationClips::LoadFolder(
        std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/engine/clips", errors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Templates::Clear();
    engine::Time::Reset();
    fuzz::Probe::spawnsLeft = 16;
    engine::ContentErrors errors;
    engine::Templates::LoadText(fuzz::Text(data, size), "templates/fuzz.json", errors);
    (void)errors.ToString();
    {
        engine::Scene scene;
        for (const std::string& key : engine::Templates::Keys())
            engine::Templates::Instantiate(scene, key);
        for (int frame = 0; frame < 3; ++frame) {
            engine::Time::Advance(1.0f / 60);
            scene.Step();
        }
    }
    engine::Templates::Clear();
    return 0;
}
