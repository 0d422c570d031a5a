#include "engine/render/frame.h"

#include "engine/render/scene_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"

namespace engine {

void RunFrame(Scene& scene, float deltaSeconds) {
    Time::Advance(deltaSeconds);
    SceneRenderer::UpdateLayout(scene);
    if (EventSystem* events = EventSystem::current(); events && events->scene() == &scene)
        events->Process();
    scene.Step();
}

}  // namespace engine
