#include "board/slot_gravity.h"

#include "blockers/iblock.h"
#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/transform.h"
#include "session/session_state.h"

DEWDROP_COMPONENT(SlotGravity)

void SlotGravity::Awake() {
    if (!slot) slot = GetComponent<Slot>();
    if (slot && !slot->slotGravity) slot->slotGravity = this;
}

void SlotGravity::Update() {
    if (!slot) return;
    Chip* chip = slot->chip();
    if (chip && !chip->busy()) GravityReaction();
}

void SlotGravity::GravityReaction() {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !session->isPlaying) return;
    Slot* here = slot.get();
    if (!here) return;
    Chip* chip = here->chip();
    if (!chip) return;
    if (!Chip::gravityBlockers.empty()) return;
    if (!(chip->transform()->position() == here->transform()->position())) return;
    Slot* below = (*here)[gravityDirection];
    if (!below || below->block) return;
    if (Chip* other = below->chip()) {
        if (other->busy()) return;  // still moving: this chip waits for it
        // Resting below: a diagonal slide past it is the shadow map's business (it decides
        // which gaps are filled from the side); until then the chip stays.
        return;
    }
    below->SetChip(chip);
}
