/*
 * Turns a scene into an ordered list of quads, or into the matching list of interface ray targets.
 * Both paths number the objects by hierarchy, gather and place the root canvases, go through the
 * enabled cameras by depth, and finish with the overlay canvases. Within each camera, entries are
 * sorted by one shared rule, so that drawing and picking agree on which canvas lies over which.
 * Canvas::Walk serves both jobs: given a context it draws, and given a target list it collects.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "engine/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_source.h"
#include "engine/render/text_engine.h"
#include "engine/scene.h"

namespace engine {

namespace {
using HierarchyOrder = std::unordered_map<const GameObject*, int>;

// Numbers the objects depth first, using a stack of its own. Roots and children are pushed in
// reverse so that the first one is popped first: a root A with children B and C, followed by a
// root D, gives A 0, B 1, C 2, D 3.
HierarchyOrder ComputeHierarchyOrder(Scene& scene) {
    HierarchyOrder order;
    order.reserve(scene.objects().size());
    int next = 0;
    std::vector<const Transform*> stack;
    auto roots = scene.roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back((*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        order[t->gameObject()] = next++;
        auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

// One thing a camera sorts: a world renderer or a whole canvas.
struct Sortable {
    // Exactly one of the two pointers is set, and it decides how the entry is drawn. The fields
    // are compared in turn, so layer 1 with order 0 still comes after layer 0 with order 99.
    int layer = 0, order = 0, hierarchy = 0;
    Renderer* renderer = nullptr;
    Canvas* canvas = nullptr;
    bool operator<(const Sortable& o) const {
        return std::tie(layer, order, hierarchy) < std::tie(o.layer, o.order, o.hierarchy);
    }
};

std::vector<Canvas*> RootCanvases(Scene& scene) {
    // Asked every frame: the scene's canvases are visited in place rather than copied
    // out first (the visit takes none, so it stops at none).
    std::vector<Canvas*> out;
    out.reserve(8);
    scene.FindObjectOfType<Canvas>([&out](Canvas* c) {
        if (c->enabled() && c->isRootCanvas()) out.push_back(c);
        return false;
    });
    return out;
}

Sortable CanvasEntry(Canvas* c, const HierarchyOrder& h) {
    // The lookup throws for an object that was not numbered, so the order must come from the same
    // scene, with no objects added in between.
    return {c->sortingLayerID(), c->sortingOrder, h.at(c->gameObject()), nullptr, c};
}

std::vector<Camera*> Cameras(Scene& scene) {
    std::vector<Camera*> out;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // A stable sort keeps cameras of equal depth in the order in which the scene returned them.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Canvases that a camera draws among its world renderers.
bool DrawsCanvas(const Camera* cam, Canvas* c) {
    // The culling mask applies to both modes. A world-space canvas can be drawn by several
    // cameras, a camera-space one only by the camera it names.
    if (!cam->CanSee(c->gameObject()->layer)) return false;
    if (c->renderMode == RenderMode::WorldSpace) return true;
    return c->renderMode == RenderMode::ScreenSpaceCamera && c->camera() == cam;
}

// A camera-space canvas without a camera matches no camera in DrawsCanvas, so it is treated as an
// overlay here and still appears.
std::vector<Sortable> OverlayCanvases(const std::vector<Canvas*>& canvases,
                                      const HierarchyOrder& h) {
    std::vector<Sortable> out;
    for (Canvas* c : canvases)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
            (c->renderMode == RenderMode::ScreenSpaceCamera && !c->camera()))
            out.push_back(CanvasEntry(c, h));
    std::stable_sort(out.begin(), out.end());
    return out;
}

std::vector<Sortable> CameraCanvases(const Camera* cam, const std::vector<Canvas*>& canvases,
                                     const HierarchyOrder& h) {
    std::vector<Sortable> out;
    for (Canvas* c : canvases)
        if (DrawsCanvas(cam, c)) out.push_back(CanvasEntry(c, h));
    std::stable_sort(out.begin(), out.end());
    return out;
}
}  // namespace

void SceneRenderer::BuildDrawList(Scene& scene, DrawList& out, int width, int height) {
    out.Reset(width, height);
    HierarchyOrder h = ComputeHierarchyOrder(scene);
    auto canvases = RootCanvases(scene);
    for (Canvas* c : canvases)
        c->UpdateRootTransform();
    auto cameras = Cameras(scene);
    // The list has to open with a clear. When there is no camera, or the lowest one does not fill
    // with a colour, opaque black is added first; otherwise that camera's own clear leads.
    if (cameras.empty() || cameras.front()->clearFlags != CameraClearFlags::SolidColor)
        out.AddClear({0, 0, 0, 1});

    // Gathered once for the whole frame; each camera then filters this list by its own mask.
    std::vector<Renderer*> renderers;
    for (Renderer* r : scene.FindObjectsOfType<Renderer>())
        if (r->enabled()) renderers.push_back(r);

    for (Camera* cam : cameras) {
        // The clear goes into the list behind the quads of earlier cameras and so covers them. A
        // camera without one draws on top of what they left.
        if (cam->clearFlags == CameraClearFlags::SolidColor)
            out.AddClear(cam->backgroundColor, cam);
        std::vector<Sortable> items;
        for (Renderer* r : renderers)
            if (cam->CanSee(r->gameObject()->layer))
                items.push_back(
                    {r->sortingLayerID(), r->sortingOrder, h.at(r->gameObject()), r, nullptr});
        for (const Sortable& s : CameraCanvases(cam, canvases, h))
            items.push_back(s);
        std::stable_sort(items.begin(), items.end());
        DrawContext ctx(out, cam);
        for (const Sortable& s : items) {
            // One context serves all of a camera's entries, so alpha and source are set anew to
            // keep an earlier entry's values from carrying over.
            ctx.alpha = 1;
            ctx.source = s.renderer ? static_cast<const void*>(s.renderer) : s.canvas;
            if (s.renderer)
                s.renderer->Draw(ctx);
            else
                s.canvas->Walk(&ctx, nullptr);
        }
    }
    // Overlays belong to no camera, and coming after the camera loop puts them over everything in
    // the world.
    DrawContext overlay(out, nullptr);
    for (const Sortable& s : OverlayCanvases(canvases, h))
        s.canvas->Walk(&overlay, nullptr);
    // One more frame drawn: pictures and text lines this and the last frames did not ask
    // for can go.
    SpriteSource::EndFrame();
    TextEngine::Get().EndFrame();
}

void SceneRenderer::UpdateLayout(Scene& scene) {
    for (Canvas* c : RootCanvases(scene))
        c->LayOutAsRoot();
}

void SceneRenderer::CollectRaycastTargets(Scene& scene, std::vector<RaycastTarget>& out) {
    out.clear();
    HierarchyOrder h = ComputeHierarchyOrder(scene);
    auto canvases = RootCanvases(scene);
    // Here cam is a root canvas, not a camera.
    for (Canvas* cam : canvases)
        cam->UpdateRootTransform();
    // Follows the order of BuildDrawList, so a target later in the list lies in front of the
    // earlier ones. World renderers are left out, and a canvas seen by two cameras is walked once
    // for each.
    for (Camera* cam : Cameras(scene))
        for (const Sortable& s : CameraCanvases(cam, canvases, h))
            s.canvas->Walk(nullptr, &out, cam);
    for (const Sortable& s : OverlayCanvases(canvases, h))
        s.canvas->Walk(nullptr, &out);
}

}  // namespace engine
