#include "engine/render/frame.h"

#include "engine/render/scene_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace engine {

void RunFrame(Scene& scene, float deltaSeconds) {
    Time::Advance(deltaSeconds);
    // Routing the pointer lays the interface out on the way; without an event system the
    // layout runs on its own.
    if (EventSystem* events = EventSystem::current(); events && events->scene() == &scene)
        events->Process();
    else
        SceneRenderer::UpdateLayout(scene);
    scene.Step();
}

}  // namespace engine
