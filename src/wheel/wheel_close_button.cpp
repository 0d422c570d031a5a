#include "wheel/wheel_close_button.h"

#include "board/field_assistant.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "session/session_assistant.h"
#include "ui/button_action.h"

DEWDROP_COMPONENT(WheelCloseButton)

void WheelCloseButton::Awake() {
    OnButtonClick(this, [this] { Click(); });
}

void WheelCloseButton::Click() {
    FieldAssistant* field = FieldAssistant::main.get();
    SessionAssistant* session = SessionAssistant::main.get();
    if (!field || !session) return;
    // The win face of the wheel is put away by the first click; a second click would start
    // the win sequence again and give the level's life back twice.
    if (!field->WheelWin2 || !field->WheelWin2->activeSelf()) return;
    session->Close();
}
