// The colour bomb: a special chip of one colour that, when it goes off, strikes every chip
// of its colour on the board with a bolt and then destroys them one after the other. While
// it works nothing falls anywhere, so the struck cells stay in place until it is done.
// Swapped with another special chip it turns one chip of every colour into the partner's
// kind and sets them off (the message "ColorMix").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/math.h"

class ColorBomb : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    // The session's event number when the bomb was made; it does not go off in that event.
    int32_t birth = 0;
    // The colour of the bolts of its own detonation (authored per template).
    engine::Color color;
    engine::Ref<Chip> _chip;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "ColorBomb"; }
    // The bomb itself and everything its colour's chips would take with them.
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    // The cells of the board shared among the level's colours, rounded (halves to even).
    int32_t GetPotencial() override;

    // The mix with another special chip, `secondary` (already hidden by the mix).
    void ColorMix(Chip* secondary);

    void Awake() override;
    const char* typeName() const override { return "ColorBomb"; }
    template <typename V>
    void Fields(V& v) {
        v("color", color);
    }

  private:
    engine::Routine ColorMixRoutine(std::string partnerType, engine::Ref<Chip> secondary);
};
