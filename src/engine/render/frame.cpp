#include "engine/render/frame.h"

#include "engine/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

void RunOneStep(Scene& scene, float deltaSeconds) {
    Time::Advance(deltaSeconds);
    // Routing the pointer lays the interface out on the way; without an event system the
    // layout runs on its own.
    if (EventSystem* events = EventSystem::current(); events && events->scene() == &scene)
        events->Process();
    else
        SceneRenderer::UpdateLayout(scene);
    scene.Step();
}

}  // namespace

void RunFrame(Scene& scene, float deltaSeconds) {
    RunOneStep(scene, deltaSeconds);
    // Fast-forward: further steps of the same length; the input of this frame belongs to
    // its first step only, so a tap is not seen twice.
    for (int32_t step = 1; step < Time::stepsPerFrame; ++step) {
        Input::NewFrame();
        RunOneStep(scene, deltaSeconds);
    }
}

}  // namespace engine
