// The sugar drop of sugar-drop levels: it falls like any chip, never matches and nothing
// on the board can destroy it. It is collected once it rests in an exit cell on a settled
// board, and then jumps up and tumbles off the bottom of the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/component.h"
#include "engine/scene_state.h"

class SugarChip : public engine::Component, public IChipLogic, public IAnimateChip {
  public:
    // Sugar drops on the board now, including a collected one still falling off it;
    // generators read it.
    static thread_local engine::SceneLocal<int32_t> live_count;

    engine::Ref<Chip> _chip;

    Chip* chip() override;

    bool live() const { return _live; }
    // Keeps live_count: a drop counts from its creation until its object is gone.
    void SetLive(bool value);

    std::vector<std::string> GetClipNames() override { return {}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "Sugar"; }
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return false; }
    int32_t GetPotencial() override { return 0; }

    SugarChip() = default;
    // A copy made from a template starts as no drop at all; it becomes one when it wakes.
    SugarChip(const SugarChip& o) : engine::Component(o) {}

    void Awake() override;
    // The collection check, once per frame. It runs after the chips' motion of the frame,
    // so a chip that gravity handed on in this frame already counts as moving.
    void LateUpdate() override;
    void OnDestroy() override;
    const char* typeName() const override { return "SugarChip"; }
    template <typename V>
    void Fields(V&) {}

  private:
    bool _live = false;
};
