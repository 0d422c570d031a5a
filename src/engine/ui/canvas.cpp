#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/render/layers.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

Canvas* CanvasOn(const GameObject* object) {
    if (const RectTransform* rt = object->rectTransform()) return rt->roles().canvas;
    return object->GetComponent<Canvas>();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (CanvasOn(p->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (Canvas* c = CanvasOn(p->gameObject())) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w / rw, h / rh);
        case ScreenMatchMode::Shrink:
            return std::max(w / rw, h / rh);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blend in log space, so halfway between two scales is their geometric mean.
            float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp(Mathf::LerpUnclamped(std::log(w / rw), std::log(h / rh), t));
        }
    }
    return 1;
}

Rect Canvas::rect() const {
    if (renderMode == RenderMode::WorldSpace) {
        if (auto* rt = gameObject()->rectTransform()) {
            Vector2 s = rt->sizeDelta;
            return {-rt->pivot.x * s.x, -rt->pivot.y * s.y, s.x, s.y};
        }
        return {};
    }
    float k = scaleFactor();
    float w = Screen::width() / k, h = Screen::height() / k;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Camera* Canvas::camera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    if (!cameraName.empty()) {
        // The camera found last time, while it still answers to the name and is active;
        // else the scene is searched (canvases ask for their camera several times a frame).
        GameObject* o = namedCamera_.object.get();
        if (!o || o->scene() != scene() || o->name != cameraName || !o->activeInHierarchy()) {
            o = scene()->Find(cameraName);
            namedCamera_.object = o;
        }
        if (o)
            if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    }
    return Camera::main();
}

int Canvas::sortingLayerID() const {
    return sortingLayerId_.Of(sortingLayerName);
}

void Canvas::UpdateRootTransform() {
    if (isRootCanvas()) PlaceRoot();
}

void Canvas::PlaceRoot() {
    if (renderMode == RenderMode::WorldSpace) return;
    Transform* t = transform();
    float k = scaleFactor();
    if (Camera* cam = camera()) {
        float ppu = cam->pixelsPerUnit();
        Vector3 eye = cam->transform()->position();
        t->SetPosition({eye.x, eye.y, eye.z + planeDistance});
        t->SetRotation(cam->transform()->rotation());
        float s = ppu > 0 ? k / ppu : 1;
        t->localScale = {s, s, s};
    } else {
        t->SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
        t->SetRotation(0);
        t->localScale = {k, k, k};
    }
}

namespace {
struct WalkState {
    DrawContext* ctx = nullptr;
    std::vector<RaycastTarget>* targets = nullptr;
    const Camera* camera = nullptr;
    bool clipped = false;
    Rect clip;  // screen pixels, y up
};

// The screen rectangle (pixels, y up) that an element's rectangle covers.
Rect ScreenBounds(const RectTransform* rt, const Camera* camera) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& c : rt->GetWorldCorners()) {
        Vector3 s = camera ? camera->WorldToScreenPoint(c) : c;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void SetContextClip(DrawContext* ctx, bool clipped, const Rect& r) {
    if (!ctx) return;
    ctx->clipped = clipped;
    float h = static_cast<float>(ctx->list().height);
    ctx->clip[0] = r.xMin();
    ctx->clip[1] = h - r.yMax();
    ctx->clip[2] = r.xMax();
    ctx->clip[3] = h - r.yMin();
}

// The active objects below `t`, parents before their children and siblings in order, as
// a walk down the hierarchy meets them; `parent` is the place of t's own entry.
void ListBelow(const Transform* t, int parent, std::vector<Canvas::LayoutEntry>& out) {
    for (Transform* child : t->children()) {
        GameObject* o = child->gameObject();
        if (!o->activeInHierarchy()) continue;
        const int index = static_cast<int>(out.size());
        Canvas::LayoutEntry e;
        e.parent = parent;
        e.rect = o->rectTransform();
        if (e.rect)
            e.arranges = !e.rect->roles().layoutGroups.empty();
        else
            e.holdsCanvas = o->GetComponent<Canvas>() != nullptr;
        out.push_back(e);
        ListBelow(child, index, out);
        out[index].lends = out.size() > static_cast<size_t>(index) + 1;
    }
}

// `lent`: what the parent lends this object to lay out in, when the walk knows it. A walk
// that only lays out (or lists ray targets) hands it down the tree; a drawing walk asks each
// element afresh, since drawing may resize what it draws.
void WalkObject(GameObject* o, WalkState& w, float alpha, bool blocks,
                const RectTransform::Lent* lent = nullptr) {
    if (!o->activeInHierarchy()) return;
    RectTransform* rt = o->rectTransform();
    // Nearly every object under a canvas is an element, which keeps its roles at hand.
    RectTransform::Roles looked;
    if (!rt) looked = RectTransform::Roles::Of(o);
    const RectTransform::Roles& roles = rt ? rt->roles() : looked;
    if (rt) {
        if (lent)
            rt->ApplyLayout(*lent);
        else
            rt->ApplyLayout();
    }
    for (LayoutGroup* group : roles.layoutGroups)
        if (group->enabled()) group->Arrange();
    // A walk that only lays out has nothing to draw or hit: it goes straight to the children.
    bool looks = w.ctx || w.targets;
    for (CanvasGroup* g : roles.canvasGroups) {
        if (!looks || !g->enabled()) continue;
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
    }
    float savedScale = 1;
    Vector2 savedOffset;
    bool scaled = false;
    if (w.ctx) {
        Selectable* s = roles.selectable;
        if (s && rt && s->isPressed() && s->enabled() && s->pressedScale != 1) {
            // Shrink the pressed widget about its centre, after projection.
            savedScale = w.ctx->screenScale;
            savedOffset = w.ctx->screenOffset;
            Rect r = rt->rect();
            w.ctx->screenScale = 1;
            w.ctx->screenOffset = {};
            Vector2 c =
                w.ctx->ToScreen(o->transform()->TransformPoint({r.center().x, r.center().y, 0}));
            float k = s->pressedScale;
            w.ctx->screenScale = savedScale * k;
            w.ctx->screenOffset = c * (savedScale * (1 - k)) + savedOffset;
            scaled = true;
        }
    }
    if (looks) {
        for (Graphic* g : roles.graphics) {
            if (!g->enabled()) continue;
            if (w.ctx && alpha > 0) {
                w.ctx->alpha = alpha;
                w.ctx->source = g;
                g->Draw(*w.ctx);
            }
            if (w.targets && blocks && g->raycastTarget)
                w.targets->push_back({g, w.camera, w.clipped, w.clip});
        }
    }
    bool savedClipped = w.clipped;
    Rect savedClip = w.clip;
    if (RectMask2D* mask = roles.mask; looks && mask && mask->enabled() && rt) {
        Rect bounds = ScreenBounds(rt, w.camera);
        w.clip = w.clipped ? Intersect(w.clip, bounds) : bounds;
        w.clipped = true;
        SetContextClip(w.ctx, true, w.clip);
    }
    // What this object lends its children, worked out once after its own layout groups
    // have arranged them.
    RectTransform::Lent mine;
    const RectTransform::Lent* forChildren = nullptr;
    if (!w.ctx && !o->transform()->children().empty()) {
        if (rt) {
            mine = lent ? rt->LendsIn(*lent) : RectTransform::Lent{true, rt->rect()};
        } else if (Canvas* c = roles.canvas) {
            mine.lends = true;
            if (c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) mine.rect = c->rect();
        }
        forChildren = &mine;
    }
    for (Transform* child : o->transform()->children())
        WalkObject(child->gameObject(), w, alpha, blocks, forChildren);
    if (w.clipped != savedClipped || !(w.clip == savedClip)) {
        w.clipped = savedClipped;
        w.clip = savedClip;
        SetContextClip(w.ctx, savedClipped, savedClip);
    }
    if (scaled) {
        w.ctx->screenScale = savedScale;
        w.ctx->screenOffset = savedOffset;
    }
}
}  // namespace

void Canvas::LayOutAsRoot() {
    PlaceRoot();
    if (gameObject()->activeInHierarchy()) LayOutTree(true);
}

void Canvas::LayOutTree(bool root) {
    GameObject* o = gameObject();
    // What the canvas's own object lends its children.
    RectTransform::Lent mine;
    if (RectTransform* rt = o->rectTransform()) {
        // The root of the walk asks its parent once, for its place and for what it lends (a
        // root canvas has no canvas above it, so its parent lends only as an element); its
        // layout groups arrange its children and may resize it, but not its parent.
        RectTransform::Lent parent;
        if (!root) {
            parent = rt->ParentLent();
        } else if (const RectTransform* above = rt->parentRectTransform()) {
            parent = {true, above->rect()};
        }
        rt->ApplyLayout(parent);
        const RectTransform::Roles& roles = rt->roles();
        for (LayoutGroup* group : roles.layoutGroups)
            if (group->enabled()) group->Arrange(parent);
        // What RectIn gives, with the root already known: a screen canvas lends its own
        // rectangle, any other element its sized one.
        const Canvas* own = roles.canvas;
        mine = {true, own && root && own->renderMode != RenderMode::WorldSpace
                          ? own->rect()
                          : rt->SizedIn(parent)};
    } else if (const Canvas* own = o->GetComponent<Canvas>()) {
        // Not an element: a canvas still lends its children a rectangle.
        mine.lends = true;
        if (root && own->renderMode != RenderMode::WorldSpace) mine.rect = own->rect();
    }

    LayoutMemo& memo = layout_;
    if (memo.version != transform()->treeVersion()) {
        memo.entries.clear();
        ListBelow(transform(), -1, memo.entries);
        memo.lent.resize(memo.entries.size());
        memo.version = transform()->treeVersion();
    }
    // Each element takes its place from what its parent lends it, its layout groups arrange
    // its children, and it lends its own rectangle on. Everything that places an element
    // (anchors, pivot, sizes, positions, the screen) is read afresh; only which objects to
    // visit is kept. Every canvas below this one is a nested canvas, which lends its sized
    // rectangle like any element.
    for (size_t i = 0; i < memo.entries.size(); ++i) {
        const LayoutEntry& e = memo.entries[i];
        const RectTransform::Lent& parent = e.parent < 0 ? mine : memo.lent[e.parent];
        RectTransform* rt = e.rect;
        if (!rt) {
            // Not an element: a layout group here has no rectangle to arrange in.
            if (e.lends) memo.lent[i] = {e.holdsCanvas, {}};
            continue;
        }
        rt->ApplyLayout(parent);
        if (e.arranges)
            for (LayoutGroup* group : rt->roles().layoutGroups)
                if (group->enabled()) group->Arrange(parent);
        if (e.lends) memo.lent[i] = {true, rt->SizedIn(parent)};
    }
}

void Canvas::Walk(DrawContext* ctx, std::vector<RaycastTarget>* targets, const Camera* seenBy) {
    // Asked once: placing the canvas and the rectangle it lends both depend on it.
    const bool root = isRootCanvas();
    if (root) PlaceRoot();
    if (!ctx && !targets) {
        if (gameObject()->activeInHierarchy()) LayOutTree(root);
        return;
    }
    WalkState w;
    w.ctx = ctx;
    w.targets = targets;
    w.camera = renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : camera();
    if (renderMode == RenderMode::WorldSpace)
        w.camera = seenBy ? seenBy : ctx ? ctx->camera() : Camera::main();
    bool snap = ctx && ctx->pixelSnap;
    if (ctx) ctx->pixelSnap = renderMode != RenderMode::WorldSpace;
    WalkObject(gameObject(), w, 1, true);
    if (ctx) {
        ctx->alpha = 1;
        ctx->pixelSnap = snap;
        ctx->clipped = false;
    }
}

Camera* CanvasCamera(const GameObject* object) {
    Canvas* canvas = object ? object->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return nullptr;
    canvas = canvas->rootCanvas();
    if (canvas->renderMode == RenderMode::WorldSpace) return Camera::main();
    return canvas->camera();
}

Vector2 ScreenToLocalPoint(const Transform* t, Vector2 screen) {
    Camera* cam = CanvasCamera(t->gameObject());
    Vector3 world =
        cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
    world.z = t->position().z;
    return t->InverseTransformPoint(world).xy();
}

DEWDROP_COMPONENT(Canvas)

}  // namespace engine
