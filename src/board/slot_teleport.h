// A cell that passes its chips on to a target cell anywhere on the board. Only what the
// cell itself needs lives here so far: the target and its lookup when the board is linked.
#pragma once

#include "board/slot.h"
#include "engine/component.h"
#include "engine/scene.h"

class SlotTeleport : public engine::Component {
  public:
    engine::Ref<Slot> target;
    engine::Ref<Slot> slot;
    int2 target_postion = int2::Null;
    float lastTime = -10;
    float delay = 0.15f;

    void Awake() override {
        if (!slot) slot = GetComponent<Slot>();
        if (slot) slot->slotTeleport = this;
    }

    // Resolves the target once every cell is registered; a teleport to a coordinate without
    // a cell removes itself and never acts.
    void Initialize() {
        if (!enabled()) return;
        target = Slot::GetSlot(target_postion);
        if (!target) {
            engine::Destroy(this);
            return;
        }
        target->teleportTarget = true;
    }

    const char* typeName() const override { return "SlotTeleport"; }
    template <typename V>
    void Fields(V&) {}
};
