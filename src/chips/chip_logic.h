// What a kind of chip is: the interfaces every chip kind implements (plain chip, stone,
// sugar drop, the special chips) and the common base of the special chips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class Chip;

// Chips collected by area searches, in visiting order.
using ChipList = std::vector<engine::Ref<Chip>>;

// The clips a kind plays, so that templates can be set up with them.
class IAnimateChip {
  public:
    virtual ~IAnimateChip() = default;
    virtual std::vector<std::string> GetClipNames() = 0;
};

// One per chip object, next to its Chip component.
class IChipLogic {
  public:
    virtual ~IChipLogic() = default;
    // The kind's destruction effect; Chip::DestroyChip runs it and waits for it.
    virtual engine::Routine Destroying() = 0;
    virtual std::string GetChipType() = 0;
    // Adds the chips this chip would destroy if it went off (itself first) to `stack`
    // and returns the same list. Chips of the area go through Chip::GetDangeredChips so
    // that each is visited once and chains of bombs are followed.
    virtual ChipList& GetDangeredChips(ChipList& stack) = 0;
    virtual bool IsMatchable() = 0;
    // The kind's own value for move rating.
    virtual int32_t GetPotencial() = 0;
    // The Chip component on the same object.
    virtual Chip* chip() = 0;
};

// The base of the special chips; the session finds every special chip on the board by it.
class IBomb : public engine::Component {
  protected:
    IBomb() = default;
    IBomb(const IBomb&) = default;
};
