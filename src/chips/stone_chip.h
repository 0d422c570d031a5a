// The stone: an uncoloured chip that falls like any other but never matches. It breaks
// only when something hits it directly or hits a cell beside it, and breaking it scores.
#pragma once

#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/component.h"

class StoneChip : public engine::Component, public IChipLogic, public IAnimateChip {
  public:
    engine::Ref<Chip> _chip;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "Stone"; }
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return false; }
    int32_t GetPotencial() override { return 1; }

    void Awake() override;
    const char* typeName() const override { return "StoneChip"; }
    template <typename V>
    void Fields(V&) {}
};
