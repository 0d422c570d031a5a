// Builds a frame's draw list from a scene: every camera in rising depth clears (if it
// clears) and draws what its culling mask lets through - world renderers and the canvases
// standing in front of it - sorted by sorting layer, then order in layer, then hierarchy
// order (a parent before its children, siblings in order); overlay canvases come last, in
// the same sorting. It also lists the interface's ray targets in the same order.
#pragma once

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"

namespace engine {

class Scene;

class SceneRenderer {
  public:
    static void BuildDrawList(Scene& scene, DrawList& out, int width, int height);
    static void CollectRaycastTargets(Scene& scene, std::vector<RaycastTarget>& out);
    // Places the canvases and lays out their elements (the frame does it before routing the
    // pointer, drawing does it again).
    static void UpdateLayout(Scene& scene);
};

}  // namespace engine
