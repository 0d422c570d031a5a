// The headless frame loop that tests, bots and simulate use: a scene stepped in fixed
// frames of 1/60 s as fast as the machine allows, with no window.
//
//     engine::headless::Driver driver(/*seed=*/7);
//     driver.LoadSceneText(R"({"objects": [...]})", errors);
//     bool won = driver.RunUntil([&] { return ...; }, 600);
//
// A request of game code to load another scene (SceneLoader::LoadScene) is carried out
// between two frames: the old scene is destroyed and the new one loaded in its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/content_error.h"

namespace engine {
class Scene;
}

namespace engine::headless {

class Driver {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Starts the clock from zero with an empty scene; seeds the game's randomness when a
    // seed is given.
    explicit Driver(std::optional<uint64_t> seed = std::nullopt);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Scene& scene() { return *scene_; }

    // One frame: the clock advances by kFrameTime, the scene steps, and a scene change
    // asked for during the frame is carried out.
    void Step();
    void StepFrames(int frames);
    // As many frames as fit in that many seconds of frame time (unscaled), rounded up.
    void StepSeconds(float seconds);
    // Steps until `done` holds (checked before the first frame and after every frame) or
    // `maxSeconds` of frame time have passed. Frame time, not game time, so a paused game
    // cannot run forever. True when `done` held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);
    int64_t frames() const { return frames_; }

    // Replace the scene with a fresh one built from a scene file, a build index or text.
    bool LoadScene(const std::filesystem::path& file, ContentErrors& errors);
    bool LoadScene(int buildIndex, ContentErrors& errors);
    bool LoadSceneText(const std::string& json, ContentErrors& errors);

    // Errors met loading a scene that game code asked for.
    const ContentErrors& sceneErrors() const { return sceneErrors_; }

  private:
    void FreshScene();

    std::unique_ptr<Scene> scene_;
    int64_t frames_ = 0;
    ContentErrors sceneErrors_;
};

}  // namespace engine::headless
