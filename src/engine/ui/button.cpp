/*
 * Pointer clicks and calls from code both go through Click, so the same active and interactable
 * checks apply.
 */
#include "engine/ui/button.h"

#include "engine/component_registry.h"

namespace engine {

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (playSound && !clickSound.empty()) playSound(clickSound);
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

DEWDROP_COMPONENT(Button)

}  // namespace engine
