// The ultra colour bomb: a colourless special chip that never matches. Set off by another
// special chip or a booster, it picks the colour of a random plain chip and destroys every
// chip of that colour. Swapped with another special chip (the message "UltraColorMix") it
// turns every chip of the partner's colour into the partner's kind and sets them off; two
// of them together clear the whole board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"

class UltraColorBomb : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    engine::Ref<Chip> _chip;
    // The session's event number when the bomb was made; it does not go off in that event.
    int32_t birth = 0;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "UltraColorBomb"; }
    // The bomb and the chips of one colour drawn at random: the estimate varies per call.
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return false; }
    // The cells of the board shared among the level's colours (whole cells only).
    int32_t GetPotencial() override;

    // The mix with another special chip, `secondary` (already hidden by the mix).
    void UltraColorMix(Chip* secondary);

    void Awake() override;
    const char* typeName() const override { return "UltraColorBomb"; }
    template <typename V>
    void Fields(V&) {}

  private:
    // The bomb takes its partner's kind and colour at the start: the partner itself
    // vanishes while the routine runs.
    engine::Routine UltraColorMixRoutine(engine::Ref<Chip> secondary, std::string partnerType,
                                         int32_t partnerId);
};
