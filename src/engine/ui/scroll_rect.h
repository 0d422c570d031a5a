// A scrolling list: its content moves with the finger inside the viewport (a drag that
// starts on a button of the list scrolls and does not click it), keeps gliding after a
// fling, stops at the content's ends, and follows the mouse wheel. Put a RectMask2D on
// the viewport to cut off what is outside it.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // default: this object's rectangle
    bool horizontal = false, vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float scrollSensitivity = 40;     // canvas units per wheel step

    template <typename V>
    void Fields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("scrollSensitivity", scrollSensitivity);
    }
    const char* typeName() const override { return "ScrollRect"; }

    Vector2 velocity;  // canvas units per second

    // 1 shows the top of the content, 0 its bottom (content taller than the viewport).
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float t);
    // Moves the content by a distance in its parent's units, kept within its ends.
    void ScrollBy(Vector2 delta);

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;

  private:
    RectTransform* View();
    // How far the content has to move to be within its ends.
    Vector2 Overshoot();
    // Content and viewport edges in the viewport's units: x0, y0, x1, y1 of each.
    bool Edges(float c[4], float v[4]);

    bool dragging_ = false;
};

}  // namespace engine
