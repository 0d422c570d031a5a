/*
 * Runs a scene frame by frame without a window, feeding scripted input ahead of each frame. A
 * picture is made in stages, from scene to draw list to painted image to PNG, each method building
 * on the one before.
 */
#include "engine/headless/headless_loop.h"

#include <cmath>

#include "engine/input.h"
#include "engine/render/frame.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/scene.h"
#include "engine/sdl/image_file.h"
#include "engine/time.h"

namespace engine {

HeadlessLoop::HeadlessLoop(Scene& scene, int width, int height) : scene_(scene) {
    Screen::SetSize(width, height);
}

void HeadlessLoop::Step() {
    // Must come before Feed: it clears the one-frame flags that the events fed next will set.
    Input::NewFrame();
    script_.Feed(Time::unscaledTime + kFrameSeconds);
    RunFrame(scene_, kFrameSeconds);
}

void HeadlessLoop::Run(float seconds) {
    // A part frame counts as a whole one, so 0.02 s (1.2 frames) runs 2.
    int frames = static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-3f));
    for (int i = 0; i < frames; ++i)
        Step();
}

DrawList HeadlessLoop::BuildDrawList() {
    DrawList list;
    SceneRenderer::BuildDrawList(scene_, list, Screen::width(), Screen::height());
    return list;
}

SpriteImage HeadlessLoop::Render() {
    return RasterizeDrawList(BuildDrawList());
}

bool HeadlessLoop::SaveScreenshot(const std::filesystem::path& png, std::string* error) {
    return SavePng(Render(), png, error);
}

}  // namespace engine
