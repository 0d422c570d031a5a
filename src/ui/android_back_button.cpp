#include "ui/android_back_button.h"

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/ui/button.h"

DEWDROP_COMPONENT(AndroidBackButton)

void AndroidBackButton::Awake() {
    button = GetComponent<engine::Button>();
}

void AndroidBackButton::Update() {
    // The key's "went down" flag holds for one frame only, so holding it clicks once.
    if (button && engine::Input::GetKeyDown(engine::KeyCode::Escape)) button->Click();
}
