#include "engine/headless/driver.h"

#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/frame.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_state.h"
#include "engine/time.h"

namespace engine::headless {

Driver::Driver(std::optional<uint64_t> seed) {
    Time::Reset();
    if (seed) Random::InitState(*seed);
    SceneLoader::TakeRequest();  // a request left by an earlier run is not ours
    scene_ = std::make_unique<Scene>();
}

Driver::~Driver() = default;

void Driver::FreshScene() {
    scene_.reset();
    scene_ = std::make_unique<Scene>();
}

void Driver::Step() {
    // The frame as every backend runs it (clock, interface layout and pointer routing, the
    // scene); input fed between two steps belongs to the next frame.
    RunFrame(*scene_, kFrameTime);
    Input::NewFrame();
    ++frames_;
    if (auto index = SceneLoader::TakeRequest()) {
        // The game asked for another scene: the new one starts with nothing the old one
        // left behind.
        scene_.reset();
        SceneState::Reset();
        FreshScene();
        if (!SceneLoader::Load(*index, *scene_, sceneErrors_))
            Log::Error("scene " + std::to_string(*index) + " has errors:\n" +
                       sceneErrors_.ToString());
    }
}

void Driver::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void Driver::StepSeconds(float seconds) {
    // The small allowance keeps 0.5 s at 30 frames despite float division.
    StepFrames(static_cast<int>(std::ceil(seconds / kFrameTime - 1e-3f)));
}

bool Driver::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    int64_t cap = static_cast<int64_t>(std::ceil(maxSeconds / kFrameTime - 1e-3f));
    for (int64_t i = 0; i < cap; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool Driver::LoadScene(const std::filesystem::path& file, ContentErrors& errors) {
    FreshScene();
    return SceneLoader::Load(file, *scene_, errors);
}

bool Driver::LoadScene(int buildIndex, ContentErrors& errors) {
    FreshScene();
    return SceneLoader::Load(buildIndex, *scene_, errors);
}

bool Driver::LoadSceneText(const std::string& json, ContentErrors& errors) {
    FreshScene();
    return SceneLoader::LoadText(json, "scene text", *scene_, errors);
}

}  // namespace engine::headless
