// The common base of the obstacles that occupy a cell and are worn down by hits: blocks,
// branches and weed.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

class Slot;

class IBlock : public engine::Component {
  public:
    engine::Ref<Slot> slot;  // the cell it occupies
    int32_t level = 1;       // hits still needed

    // One hit; an unforced hit counts at most once per event.
    virtual void BlockCrush(bool force) = 0;
    // Worn down by a match or a blast in a neighbouring cell.
    virtual bool CanBeCrushedByNearSlot() = 0;
    // Called once the blocker has been placed in its cell.
    virtual void Initialize() = 0;
    // The cell may hold a chip under the blocker.
    virtual bool CanItContainChip() = 0;
    virtual int32_t GetLevels() = 0;
};
