/*
 * Works out an interface element's rectangle from what its parent lends it, and sets sizes against
 * that. A parent lends its screen canvas's rectangle or else its own, which is found the same way,
 * so a query climbs the hierarchy. Callers that already hold the lent rectangle pass it in and
 * skip the climb. Component lookups are kept with the version of the object's component list they
 * were made for.
 */
#include "engine/ui/rect_transform.h"

#include "engine/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/selectable.h"

namespace engine {

void GameObject::FindRectTransform() const {
    // A null result is stored with the version too, so an object without the component is
    // remembered as such.
    rectTransform_ = GetComponent<RectTransform>();
    rectTransformVersion_ = componentsVersion_;
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->rectTransform() : nullptr;
}

namespace {
// The rectangle that a parent object lends its children: a screen canvas's own, else the
// parent element's; none when the parent is neither.
Rect LentRect(const GameObject* parent, const RectTransform* parentRect) {
    // A root screen canvas wins over the RectTransform on the same object; nested and world-space
    // canvases fall through to it.
    if (Canvas* c = CanvasOn(parent);
        c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
        return c->rect();
    if (parentRect) return parentRect->rect();
    return {};
}
}  // namespace

Rect RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    if (!p) return {};
    return LentRect(p->gameObject(), p->gameObject()->rectTransform());
}

RectTransform::Lent RectTransform::ParentLent() const {
    Lent parent;
    if (Transform* p = transform()->parent()) {
        const GameObject* o = p->gameObject();
        const RectTransform* parentRt = o->rectTransform();
        // Kept apart from the rectangle, because a nested canvas without a RectTransform lends an
        // empty one, which differs from lending nothing.
        parent.lends = parentRt || CanvasOn(o);
        if (parent.lends) parent.rect = LentRect(o, parentRt);
    }
    return parent;
}

Rect RectTransform::rect() const {
    return RectIn(ParentLent());
}

RectTransform::Roles RectTransform::Roles::Of(const GameObject* o) {
    return {o->GetComponent<Canvas>(),       o->GetComponent<Selectable>(),
            o->GetComponent<RectMask2D>(),   o->GetComponents<LayoutGroup>(),
            o->GetComponents<CanvasGroup>(), o->GetComponents<Graphic>()};
}

void RectTransform::RefreshRoles() const {
    const GameObject* o = gameObject();
    roles_.roles = Roles::Of(o);
    roles_.version = o->componentsVersion();
}

// Makes the same exception for a screen canvas as LentRect, but for the element's own canvas.
Rect RectTransform::CanvasRectIn(const Lent& parent) const {
    if (Canvas* c = roles().canvas;
        c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
        return c->rect();
    return SizedIn(parent);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Transform* t = transform();
    // Corners run bottom-left, top-left, top-right, bottom-right, the order UIQuad uses.
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    SetSizeWithCurrentAnchors(axis, size, ParentLent());
}

// sizeDelta is what the size adds to the anchors' span: for 300 in a parent 800 wide with anchors
// 0.25 and 0.75, it is 300 - 400 = -100. With equal anchors it is the size itself.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size, const Lent& parent) {
    const Rect& p = parent.rect;
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::ApplyLayout() {
    ApplyLayout(ParentLent());
}

DEWDROP_COMPONENT(RectTransform)

}  // namespace engine
