#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressed_ = 0;
    hovered_ = false;
    ApplyLook();
}

void Selectable::LateUpdate() {
    ApplyLook();
}

void Selectable::ApplyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (isPressed())
        g->tint = pressedColor;
    else if (hovered_)
        g->tint = highlightedColor;
    else
        g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    ++pressed_;
    ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = std::max(0, pressed_ - 1);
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
