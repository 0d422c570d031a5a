#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/viewing.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressedBy_.clear();
    hovered_ = false;
    ApplyLook();
}

void Selectable::LateUpdate() {
    // The look follows the canvas groups every frame; a run nobody watches has no use for
    // it (a press or a hover still sets it).
    if (Viewing::watched()) ApplyLook();
}

void Selectable::ApplyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Asked every frame: climb to the canvas groups once, and cast only for a sprite swap.
    bool interactable = IsInteractable();
    bool pressedLook = interactable && isPressed();
    Image* image = !pressedSprite.empty() || swapped_ ? dynamic_cast<Image*>(g) : nullptr;
    // `swapped_` lets the normal sprite be saved once per press; saving it again on the next frame
    // would store the pressed sprite as the normal one.
    if (image && pressedLook && !pressedSprite.empty() && !swapped_) {
        normalSprite_ = image->sprite;
        image->sprite = pressedSprite;
        swapped_ = true;
    } else if (image && !pressedLook && swapped_) {
        // A sprite that other code assigned during the press is kept.
        if (image->sprite == pressedSprite) image->sprite = normalSprite_;
        swapped_ = false;
    }
    if (!interactable)
        g->tint = disabledColor;
    else if (isPressed())
        g->tint = swapped_ ? normalColor : pressedColor;
    else if (hovered_)
        g->tint = highlightedColor;
    else
        g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    pressedBy_.insert(e.pointerId);
    ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    // Released even when not interactable, so a widget disabled while held does not stay pressed.
    pressedBy_.erase(e.pointerId);
    ApplyLook();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    ApplyLook();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyLook();
}

}  // namespace engine
