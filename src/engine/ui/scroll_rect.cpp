/*
 * Moves a content rectangle inside a viewport in answer to drags, the wheel, leftover speed or a
 * requested position. All of these go through ScrollBy, which shifts the content's
 * anchoredPosition and then pulls it back by what Overshoot reports. Edges supplies the
 * measurements, with both rectangles in the viewport's local units. OnDrag builds up the velocity
 * that LateUpdate spends once dragging_ is cleared.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject()->rectTransform();
}

// Takes the box around the content's four world corners in the viewport's space, so scaled or
// turned content is measured as it shows. On false, c and v are left unwritten, so callers must
// check the result.
bool ScrollRect::Edges(float c[4], float v[4]) {
    RectTransform* view = View();
    RectTransform* moving = content.get();
    if (!view || !moving) return false;
    Rect vr = view->rect();
    v[0] = vr.xMin(), v[1] = vr.yMin(), v[2] = vr.xMax(), v[3] = vr.yMax();
    c[0] = c[1] = 1e30f;
    c[2] = c[3] = -1e30f;
    for (const Vector3& corner : moving->GetWorldCorners()) {
        Vector2 p = view->transform()->InverseTransformPoint(corner).xy();
        c[0] = std::min(c[0], p.x), c[1] = std::min(c[1], p.y);
        c[2] = std::max(c[2], p.x), c[3] = std::max(c[3], p.y);
    }
    return true;
}

// With the viewport's y from -100 to 0, content from -250 to -20 gives +20 (its top hangs below
// the viewport's top), and content from -80 to 170 gives -20 (a gap has opened at the bottom).
Vector2 ScrollRect::Overshoot() {
    float c[4], v[4];
    if (!Edges(c, v)) return {};
    Vector2 d;
    // Vertically the top edges meet when the content is shorter; else both ends hold.
    if (c[3] - c[1] <= v[3] - v[1] || c[3] < v[3])
        d.y = v[3] - c[3];
    else if (c[1] > v[1])
        d.y = v[1] - c[1];
    if (c[2] - c[0] <= v[2] - v[0] || c[0] > v[0])
        d.x = v[0] - c[0];
    else if (c[2] < v[2])
        d.x = v[2] - c[2];
    return d;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* moving = content.get();
    if (!moving) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    moving->anchoredPosition += delta;
    // Edges reads the transform, not anchoredPosition, so the move has to be laid out before it
    // can be measured.
    moving->ApplyLayout();
    Vector2 fix = Overshoot();
    if (!horizontal) fix.x = 0;
    if (!vertical) fix.y = 0;
    if (fix.sqrMagnitude() > 0) {
        moving->anchoredPosition += fix;
        moving->ApplyLayout();
        if (fix.x != 0) velocity.x = 0;
        if (fix.y != 0) velocity.y = 0;
    }
}

float ScrollRect::verticalNormalizedPosition() {
    float c[4], v[4];
    if (!Edges(c, v)) return 1;
    float range = (c[3] - c[1]) - (v[3] - v[1]);
    if (range <= 0) return 1;
    // A viewport 100 high and content 300 high leave a range of 200; a content bottom 50 below the
    // viewport's gives 0.25.
    return std::clamp((v[1] - c[1]) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    float c[4], v[4];
    if (!Edges(c, v)) return;
    float range = (c[3] - c[1]) - (v[3] - v[1]);
    if (range <= 0) return;
    float want = v[1] - std::clamp(t, 0.0f, 1.0f) * range;  // content bottom
    ScrollBy({0, want - c[1]});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity = {};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* moving = content.get();
    if (!moving) return;
    Transform* parent = moving->transform()->parent();
    if (!parent) return;
    Vector2 now = ScreenToLocalPoint(parent, e.position);
    Vector2 before = ScreenToLocalPoint(parent, e.position - e.delta);
    Vector2 d = now - before;
    ScrollBy(d);
    // The floor keeps the division below finite in a frame of zero length.
    float dt = std::max(Time::unscaledDeltaTime, 1e-3f);
    velocity = Vector2::Lerp(velocity, d / dt, 0.5f);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    float dt = Time::unscaledDeltaTime;
    if (!dragging_ && inertia && velocity.sqrMagnitude() > 1) {
        ScrollBy(velocity * dt);
        // The power makes the decay independent of the frame rate: two frames of 0.5 s leave the
        // same share of speed as one of 1 s.
        velocity *= std::pow(decelerationRate, dt);
    } else if (!dragging_) {
        velocity = {};
    }
    Vector2 wheel = Input::mouseScrollDelta();
    RectTransform* view = View();
    if (wheel.y != 0 && view && Input::mousePresent()) {
        Vector2 local = ScreenToLocalPoint(view->transform(), Input::mousePosition().xy());
        if (view->rect().Contains(local)) ScrollBy({0, -wheel.y * scrollSensitivity});
    }
}

DEWDROP_COMPONENT(ScrollRect)

}  // namespace engine
