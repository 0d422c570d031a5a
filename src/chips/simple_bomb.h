// The simple bomb: a special chip that destroys the eight cells around it when it goes off.
// Swapped with another simple bomb it clears a diamond of radius three instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "core/int2.h"

class SimpleBomb : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    engine::Ref<Chip> _chip;
    // The session's event number when the bomb was made; it does not go off in that event.
    int32_t birth = 0;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "SimpleBomb"; }
    // Itself and, through the linked neighbours (walls count here), the chips of its ring.
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 7; }

    // Destroys what is in one cell of the ring: its chip, then a hit on its blocker and jelly.
    void NeighborMustDie(int2 coord);
    // Destroys what is in one cell of the double-bomb area, with a forced blocker hit.
    void Crush(int2 coord);
    // Mix handler: two simple bombs together.
    void SimpleMix(Chip* secondary);

    void Awake() override;
    const char* typeName() const override { return "SimpleBomb"; }
    template <typename V>
    void Fields(V&) {}

  private:
    engine::Routine SimpleMixRoutine();
};
