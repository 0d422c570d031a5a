/*
 * Connects the button on the same object to the start of the chosen level.
 */
#include "map/star_level_button.h"

#include "board/field_assistant.h"
#include "engine/component_registry.h"
#include "engine/ui/button.h"
#include "level/level_profile.h"
#include "ui/cpanel.h"

DEWDROP_COMPONENT(StarLevelButton)

void StarLevelButton::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    // The listener holds a checked reference, so a click after this component is gone does
    // nothing.
    engine::Ref<StarLevelButton> self(this);
    button->onClick.AddListener([self] {
        if (self) self->OnClick();
    });
}

void StarLevelButton::OnClick() {
    if (CPanel::uiAnimation > 0 || !LevelProfile::main) return;
    if (FieldAssistant* field = FieldAssistant::main.get()) field->StartLevel();
}
