// The rainbow heart: a special chip of every colour that, when it goes off, sends six
// chains of lightning across the board at once. Each chain hops from chip to chip through
// neighbouring cells in random directions and destroys the chips it leaves behind; mixed
// with another special chip, each chain ends by turning its last chip into one of the
// partner's kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/object.h"
#include "engine/routine.h"

class RainbowHeart : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    // Chains per detonation, hops per chain, and failed draws a chain may spend.
    static constexpr int32_t kBranches = 6;
    static constexpr int32_t kHops = 10;
    static constexpr int32_t kTries = 10;

    int32_t birth = 0;  // the session's event number when the heart was made
    engine::Ref<Chip> _chip;
    // Every chip already taken by a chain (the heart itself first): no two chains take
    // the same chip.
    ChipList chips;
    // Chains still running; −1 once every chain has finished.
    int32_t branchCount = 0;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying", "Match"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "RainbowHeart"; }
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override;

    // The detonation; `powerup` names the kind each chain leaves at its end, or is "".
    engine::Routine DestroyChipFunction(std::string powerup);
    // One chain of bolts.
    engine::Routine LightningBranch(std::string powerup);
    // The mix: the heart goes off and every chain ends in a chip of the partner's kind.
    void RainbowMix(Chip* secondary);

    void Awake() override;
    const char* typeName() const override { return "RainbowHeart"; }
    template <typename V>
    void Fields(V&) {}

  private:
    bool Taken(const Chip* c, const ChipList& own) const;
    // The last cell of a chain gets a chip of the partner's kind, which goes off unless it
    // is one that stays on the board.
    engine::Routine PlantPowerup(engine::Ref<Slot> cell, std::string powerup);
};
