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
// Every object's place in a walk of the hierarchy (parents before children, children in
// order), by the object's place in the scene's list.
class HierarchyOrder {
  public:
    explicit HierarchyOrder(const std::vector<int>& order) : order_(&order) {}
    int at(const GameObject* o) const { return (*order_)[o->sceneIndex()]; }

  private:
    const std::vector<int>* order_;
};

// The walk is made again only when the hierarchy may have changed: an object made or
// destroyed, or a change of shape below a root (each root's tree version counts every
// change under it).
struct HierarchyCache {
    explicit HierarchyCache(Scene&) {}
    std::vector<int> order;
    std::vector<const Transform*> stack;
    uint64_t objectsVersion = ~uint64_t{0};
    uint64_t treeSum = 0;
    size_t rootCount = 0;
};

HierarchyOrder ComputeHierarchyOrder(Scene& scene) {
    HierarchyCache& cache = scene.Extension<HierarchyCache>();
    auto roots = scene.roots();
    uint64_t treeSum = 0;
    for (const GameObject* r : roots)
        treeSum += r->transform()->treeVersion() * 0x9E3779B97F4A7C15ull + r->sceneIndex();
    if (cache.objectsVersion == scene.objectsVersion() && cache.treeSum == treeSum &&
        cache.rootCount == roots.size() && cache.order.size() == scene.objects().size())
        return HierarchyOrder(cache.order);
    cache.objectsVersion = scene.objectsVersion();
    cache.treeSum = treeSum;
    cache.rootCount = roots.size();
    std::vector<int>& order = cache.order;
    std::vector<const Transform*>& stack = cache.stack;
    order.assign(scene.objects().size(), -1);
    stack.clear();
    int next = 0;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back((*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        order[t->gameObject()->sceneIndex()] = next++;
        auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return HierarchyOrder(order);
}

// One thing a camera sorts: a world renderer or a whole canvas.
struct Sortable {
    int layer = 0, order = 0, hierarchy = 0;
    Renderer* renderer = nullptr;
    Canvas* canvas = nullptr;
    bool operator<(const Sortable& o) const {
        return std::tie(layer, order, hierarchy) < std::tie(o.layer, o.order, o.hierarchy);
    }
    bool operator==(const Sortable&) const = default;
};

// Each camera's things to draw as the last frame listed them, and in the order it drew
// them: while a camera's list is the same as the last frame's (nearly every frame, even
// while the hint flashes), so is its order, and the sort is left out.
struct DrawOrderMemo {
    explicit DrawOrderMemo(Scene&) {}
    std::vector<std::vector<Sortable>> listed, sorted;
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
    if (cameras.empty() || cameras.front()->clearFlags != CameraClearFlags::SolidColor)
        out.AddClear({0, 0, 0, 1});

    // Lists kept from frame to frame: a frame allocates nothing for them.
    static thread_local std::vector<Renderer*> renderers;
    static thread_local std::vector<Sortable> items;
    renderers.clear();
    scene.FindObjectOfType<Renderer>([](Renderer* r) {
        if (r->enabled()) renderers.push_back(r);
        return false;
    });

    DrawOrderMemo& memo = scene.Extension<DrawOrderMemo>();
    if (memo.listed.size() < cameras.size()) {
        memo.listed.resize(cameras.size());
        memo.sorted.resize(cameras.size());
    }
    for (size_t camIndex = 0; camIndex < cameras.size(); ++camIndex) {
        Camera* cam = cameras[camIndex];
        if (cam->clearFlags == CameraClearFlags::SolidColor)
            out.AddClear(cam->backgroundColor, cam);
        items.clear();
        for (Renderer* r : renderers)
            if (cam->CanSee(r->gameObject()->layer))
                items.push_back(
                    {r->sortingLayerID(), r->sortingOrder, h.at(r->gameObject()), r, nullptr});
        for (const Sortable& s : CameraCanvases(cam, canvases, h))
            items.push_back(s);
        std::vector<Sortable>& sorted = memo.sorted[camIndex];
        if (items != memo.listed[camIndex]) {
            memo.listed[camIndex] = items;
            sorted = items;
            std::stable_sort(sorted.begin(), sorted.end());
        }
        DrawContext ctx(out, cam);
        for (const Sortable& s : sorted) {
            ctx.alpha = 1;
            ctx.source = s.renderer ? static_cast<const void*>(s.renderer) : s.canvas;
            if (s.renderer)
                s.renderer->Draw(ctx);
            else
                s.canvas->Walk(&ctx, nullptr);
        }
    }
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
