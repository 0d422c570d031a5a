// The branch: a twig cage around the chip of its cell. The chip stays where it is (the
// cell's gravity is off) until the cage is hit directly; hits beside it do nothing.
#pragma once

#include "blockers/iblock.h"
#include "board/slot_gravity.h"

class Branch : public IBlock {
  public:
    engine::Ref<SlotGravity> gravity;  // of its cell, switched off while the cage stands

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return false; }
    void Initialize() override;
    bool CanItContainChip() override { return true; }
    int32_t GetLevels() override { return 1; }

    void Awake() override;
    void OnDestroy() override;
    const char* typeName() const override { return "Branch"; }
    template <typename V>
    void Fields(V& v) {
        v("level", level);
    }
};
