// The common base of the obstacles that occupy a cell and are worn down by hits: blocks,
// branches and weed.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"

class Slot;

class IBlock : public engine::Component {
  public:
    engine::Ref<Slot> slot;  // the cell it occupies
    int32_t level = 1;       // hits still needed
    // The session's event number at which the blocker was placed or last hit.
    int32_t eventCountBorn = 0;
    // Its destruction has begun; it takes no more hits.
    bool destroying = false;

    // One hit; an unforced hit counts at most once per event.
    virtual void BlockCrush(bool force) = 0;
    // Worn down by a match or a blast in a neighbouring cell.
    virtual bool CanBeCrushedByNearSlot() = 0;
    // Called once the blocker has been placed in its cell.
    virtual void Initialize() = 0;
    // The cell may hold a chip under the blocker.
    virtual bool CanItContainChip() = 0;
    virtual int32_t GetLevels() = 0;

    // The session's current event number (0 without a session).
    static int32_t CurrentEvent();

  protected:
    // The per-event guard: false when the hit is to be ignored (the blocker is going, or
    // was already hit in this event and the hit is not forced); otherwise the hit is
    // taken and remembered under the current event.
    bool TakeHit(bool force);
    // Empties the cell it occupies and lets gravity recompute which cells the generators
    // reach by straight falling.
    void LeaveSlot();
};
