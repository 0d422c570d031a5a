// The game without a window: frames of a fixed 1/60 s as fast as they can run, input from
// a script, and on request a picture of the screen painted in software.
#pragma once

#include <filesystem>
#include <string>

#include "engine/headless/input_script.h"
#include "engine/render/draw_list.h"

namespace engine {

class Scene;

class HeadlessLoop {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Sets the screen size; the scene is the one the frames run.
    HeadlessLoop(Scene& scene, int width, int height);

    void SetInput(InputScript script) { script_ = std::move(script); }
    InputScript& input() { return script_; }

    // One frame: input due by its end, then the game.
    void Step();
    // Whole frames covering `seconds` (at least one when seconds > 0).
    void Run(float seconds);

    DrawList BuildDrawList();
    SpriteImage Render();
    bool SaveScreenshot(const std::filesystem::path& png, std::string* error = nullptr);

  private:
    Scene& scene_;
    InputScript script_;
};

}  // namespace engine
