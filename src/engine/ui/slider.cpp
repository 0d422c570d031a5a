/*
 * Keeps a value within its range and shows it by moving the anchors of the fill and the handle.
 * Pointer input runs the other way: a screen point becomes a share of the bar, then a value passed
 * to SetValue, which clamps it, redraws and tells the listeners. LateUpdate clamps and redraws
 * again, which covers fields written directly.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/ui/canvas.h"

namespace engine {

float Slider::Clamped(float v) const {
    // minValue may be the larger one, while std::clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping: setting 5 on a 0 to 1 slider already at 1 calls no listener.
    if (value != before) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [](Vector2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
    // Example: value 3 of 0 to 10, RightToLeft, gives t = 0.3; the fill spans anchors 0.7 to 1 and
    // the handle sits at 0.7. The other axis keeps its anchors.
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = fill->anchorMin, hi = fill->anchorMax;
        set(lo, axis, reversed ? 1 - t : 0);
        set(hi, axis, reversed ? 1 : t);
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = handle->anchorMin, hi = handle->anchorMax;
        float at = reversed ? 1 - t : t;
        set(lo, axis, at);
        set(hi, axis, at);
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
    // Measured against the fill's parent, since the fill's own rectangle changes with the value.
    RectTransform* area = fillRect ? fillRect->parentRectTransform() : nullptr;
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local = ScreenToLocalPoint(area->transform(), screen);
    Rect r = area->rect();
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float t = horizontal ? Mathf::InverseLerp(r.xMin(), r.xMax(), local.x)
                         : Mathf::InverseLerp(r.yMin(), r.yMax(), local.y);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

DEWDROP_COMPONENT(Slider)

}  // namespace engine
