#include "boosters/booster_shake.h"

#include "boosters/booster_common.h"
#include "engine/component_registry.h"
#include "session/session_assistant.h"

DEWDROP_COMPONENT(BoosterShake)

thread_local engine::SceneLocal<bool> BoosterShake::busy = false;

void BoosterShake::Awake() {
    booster = engine::Ref<BoosterButton>(GetComponent<BoosterButton>());
    RegisterMessage("BoosterActivate", [this](const std::any&) { BoosterActivate(); });
}

void BoosterShake::BoosterActivate() {
    if (busy) return;
    StartRoutine(Shake());
}

engine::Routine BoosterShake::Shake() {
    busy = true;
    shaking_ = true;
    co_await boosters::WaitForQuiet(0.1f);
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) {
        busy = shaking_ = false;
        co_return;
    }
    // The shuffle runs on the session, so that it always finishes the board even if the
    // button goes away meanwhile (a shuffle stopped half-way would leave play stopped).
    co_await session->StartRoutine(session->Shuffle(true));
    boosters::Spend("shaker");
    busy = shaking_ = false;
}

void BoosterShake::OnDisable() {
    // The button's object was hidden or destroyed mid-shake: its routine is gone, so it can
    // no longer clear the flag itself.
    if (!shaking_) return;
    busy = shaking_ = false;
}
