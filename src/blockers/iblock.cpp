/*
 * Gates blocker hits by the session's event number and empties a cell only while it still holds
 * this blocker.
 */
#include "blockers/iblock.h"

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "session/session_state.h"

int32_t IBlock::CurrentEvent() {
    SessionAssistant* session = SessionAssistant::main.get();
    return session ? session->eventCount : 0;
}

bool IBlock::TakeHit(bool force) {
    if (destroying) return false;
    int32_t now = CurrentEvent();
    if (eventCountBorn == now && !force) return false;
    // Forced hits are stamped too, so an unforced one later in the same event is ignored.
    eventCountBorn = now;
    return true;
}

void IBlock::LeaveSlot() {
    Slot* s = slot.get();
    if (!s || s->block.get() != this) return;
    s->block.Reset();
    SlotGravity::Reshading();
}
