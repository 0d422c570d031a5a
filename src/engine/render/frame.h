// One frame of the game as every backend runs it, once the backend has fed this frame's
// input (Input::NewFrame, then the events): the clock advances, the interface routes the
// pointer to its widgets, and the scene runs its frame. Drawing follows, when wanted.
#pragma once

namespace engine {

class Scene;

void RunFrame(Scene& scene, float deltaSeconds);

}  // namespace engine
