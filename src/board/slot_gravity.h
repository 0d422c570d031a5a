// The gravity of one cell: which way its chip falls, which neighbour feeds it, and whether
// a generator reaches it by straight falling. Each frame it lets a resting chip fall on.
#pragma once

#include "board/slot.h"
#include "engine/component.h"

class SlotGravity : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    // Where the chip of this cell goes when it falls.
    Side gravityDirection = Side::Bottom;
    // From this cell back to the cell that feeds it; Null when none does.
    Side fallingDirection = Side::Null;
    // No generator reaches this cell by straight falling.
    bool shadow = false;

    void Awake() override;
    void Update() override;

    // Moves this cell's chip on by one cell when it can fall.
    void GravityReaction();

    const char* typeName() const override { return "SlotGravity"; }
    // The gravity of a cell comes from the level data, not from the template.
    template <typename V>
    void Fields(V&) {}
};
