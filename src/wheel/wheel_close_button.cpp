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
    // Only the wheel's after-win face leads on to the win: the win sequence gives the
    // level's life back, so it must never start from the daily wheel or a second time.
    if (!field->WheelWin2 || !field->WheelWin2->activeSelf()) return;
    session->Close();
}
