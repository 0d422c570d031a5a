// A cell that passes its resting chip on to a target cell anywhere on the board: the chip
// shrinks away here and grows again at the target, so levels can route falling chips
// between parts of the board that do not touch.
#pragma once

#include "board/slot.h"
#include "engine/component.h"
#include "engine/routine.h"

class SlotTeleport : public engine::Component {
  public:
    engine::Ref<Slot> target;
    engine::Ref<Slot> slot;
    int2 target_postion = int2::Null;
    // Time of the last transfer; far in the past so the first one comes at once.
    float lastTime = -10;
    float delay = 0.15f;

    void Awake() override;
    void Update() override;

    // Resolves the target once every cell is registered; a teleport to a coordinate without
    // a cell removes itself and never acts.
    void Initialize();

    // Moves a chip to the target cell: the chip belongs to the target at once (so the
    // cells above the old place can fall), shrinks where it is, shows up at the target and
    // grows back. The routine runs on the chip, so it ends with the chip.
    static void TeleportChip(Chip* chip, Slot* target);

    const char* typeName() const override { return "SlotTeleport"; }
    template <typename V>
    void Fields(V&) {}

  private:
    static engine::Routine Transfer(engine::Ref<Chip> chip, engine::Ref<Slot> target);
};
