// The ordinary coloured chip. When it goes while its colour is still wanted by a colour
// goal, it flies to that colour's counter on screen before it vanishes.
#pragma once

#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/component.h"

class SimpleChip : public engine::Component, public IChipLogic, public IAnimateChip {
  public:
    engine::Ref<Chip> _chip;

    // The Chip on the same object, looked up on first use.
    Chip* chip() override;
    Chip* GetChip() { return chip(); }

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "SimpleChip"; }
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 1; }

    const char* typeName() const override { return "SimpleChip"; }
    template <typename V>
    void Fields(V&) {}

  private:
    // Carries the chip to the goal counter on real time, so a slowed game does not slow it.
    engine::Routine FlyTo(engine::Ref<engine::GameObject> target);
};
