#include "session/session_state.h"

#include "chips/chip.h"

engine::Ref<SessionAssistant> SessionAssistant::main;

void SessionAssistant::Awake() {
    main = this;
}

bool SessionAssistant::CanIWait() const {
    return isPlaying && Chip::busyList.empty();
}
