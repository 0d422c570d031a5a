// What an interface component does on a click of the button on its object: `action` runs
// while the component lives (a click after it is gone does nothing). No button, no action.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/button.h"

template <typename F>
void OnButtonClick(engine::Component* self, F action) {
    auto* button = self->GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<engine::Component> ref(self);
    button->onClick.AddListener([ref, action] {
        if (ref) action();
    });
}
