/*
 * Ties a booster's logic object to the page it works on and reads its taps. Enabling the object
 * starts Logic; the next page shown runs the derived clean-up, drops the listener and destroys the
 * object. Swipe control that was turned off in OnEnable is turned back on in OnDisable.
 */
#include "boosters/i_booster_logic.h"

#include "board/slot.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/event_system.h"
#include "session/control_assistant.h"
#include "session/stage.h"

using engine::Input;

void IBoosterLogic::Awake() {
    engine::Ref<IBoosterLogic> self(this);
    pageListener_ = Stage::onPageShown.AddListener([self](const std::string& page) {
        if (self) self->Disable(page);
    });
}

void IBoosterLogic::OnEnable() {
    if (turnOffController) TurnController(false);
    StartRoutine(Logic());
}

void IBoosterLogic::OnDisable() {
    if (turnOffController) TurnController(true);
}

void IBoosterLogic::OnDestroy() {
    Unsubscribe();
}

void IBoosterLogic::Disable(const std::string& /*page*/) {
    Disable();
    Unsubscribe();
    engine::Destroy(gameObject());
}

// Called on dismissal and again from OnDestroy; the zeroed handle makes the second call do
// nothing.
void IBoosterLogic::Unsubscribe() {
    if (pageListener_) Stage::onPageShown.RemoveListener(pageListener_);
    pageListener_ = 0;
}

void IBoosterLogic::TurnController(bool b) {
    if (ControlAssistant* control = ControlAssistant::main.get()) control->SetEnabled(b);
}

namespace {

bool OverInterface() {
    engine::EventSystem* events = engine::EventSystem::current();
    return events && (events->IsPointerOverGameObject(-1) || events->IsPointerOverGameObject(0));
}

}  // namespace

Slot* IBoosterLogic::PickSlot() {
    const bool tapped =
        Input::GetMouseButtonDown(0) ||
        (Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Ended);
    if (tapped) {
        const ControlAssistant* control = ControlAssistant::main.get();
        candidate_ = control && !OverInterface() ? control->GetSlotFromTouch() : nullptr;
    }
    // The same cell comes back frame after frame until another tap, so a polling booster may later
    // accept a cell it refused at first, for example once its chip has changed.
    return candidate_.get();
}
