// The base of the interactive widgets (button, slider, drop-down): whether it reacts, and
// the looks of its states on its target graphic - hovered a little lighter, pressed one
// shade darker and slightly smaller, disabled greyed and faded.
#pragma once

#include <set>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by the state; default: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.04f, 1.04f, 1.04f, 1};
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.72f, 0.72f, 0.72f, 0.6f};
    float pressedScale = 0.95f;  // drawn this much smaller while held
    // Shown by the target image while held, in place of the darker tint ("" for none).
    std::string pressedSprite;

    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    bool isPressed() const { return !pressedBy_.empty(); }
    bool isHovered() const { return hovered_; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

  protected:
    template <typename V>
    void SelectableFields(V& v) {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("pressedScale", pressedScale);
        v("pressedSprite", pressedSprite);
    }
    void ApplyLook();

  private:
    std::set<int> pressedBy_;  // pointers holding it
    std::string normalSprite_;
    bool swapped_ = false;
    bool hovered_ = false;
};

}  // namespace engine
