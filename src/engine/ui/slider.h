// A bar with a value between minValue and maxValue: the score bar, a volume control. Its
// fill rectangle is stretched to the value; a handle, if any, sits at the value's end.
// Dragging it sets the value when it is interactable.
#pragma once

#include "engine/field_reader.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<const char*, SliderDirection> items[] = {
        {"LeftToRight", SliderDirection::LeftToRight},
        {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop},
        {"TopToBottom", SliderDirection::TopToBottom}};
};

class Slider : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;  // may be written directly; SetValue also tells the listeners
    Event<float> onValueChanged;

    template <typename V>
    void Fields(V& v) {
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("value", value);
        SelectableFields(v);
    }
    const char* typeName() const override { return "Slider"; }

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, t)); }
    // Moves the fill and the handle to the value; runs every frame.
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

  private:
    float Clamped(float v) const;
    void SetFromPointer(Vector2 screen);
};

}  // namespace engine
