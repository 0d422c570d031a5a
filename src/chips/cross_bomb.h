// The cross bomb: a special chip that sends a destruction wave along its arms to the edge of
// the board. Its arms are a list of directions, so the same component also makes line bombs
// (only Left and Right, or only Top and Bottom); templates differ in `type` and `sides`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "core/int2.h"
#include "core/side.h"
#include "engine/field_reader.h"

// Directions by name in templates ("sides": ["Left", "Right"]).
template <>
struct engine::EnumNames<Tamsel::Utils::Side> {
    static constexpr std::pair<const char*, Tamsel::Utils::Side> items[] = {
        {"Null", Tamsel::Utils::Side::Null},
        {"Top", Tamsel::Utils::Side::Top},
        {"Bottom", Tamsel::Utils::Side::Bottom},
        {"Right", Tamsel::Utils::Side::Right},
        {"Left", Tamsel::Utils::Side::Left},
        {"TopRight", Tamsel::Utils::Side::TopRight},
        {"TopLeft", Tamsel::Utils::Side::TopLeft},
        {"BottomRight", Tamsel::Utils::Side::BottomRight},
        {"BottomLeft", Tamsel::Utils::Side::BottomLeft},
    };
};

class CrossBomb : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    // The kind's name; line-bomb templates give their own.
    std::string type = "CrossBomb";
    // The arms, in the order each wave step visits them.
    std::vector<Side> sides = {Side::Left, Side::Right, Side::Top, Side::Bottom};
    engine::Ref<Chip> _chip;
    // The session's event number when the bomb was made; it does not go off in that event.
    int32_t birth = 0;
    int32_t branchCount = 0;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return type; }
    // Itself and the chips along its arms, eleven cells out, by coordinate.
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    // A full row and column of the level.
    int32_t GetPotencial() override;

    // Destroys what is in one cell of a wave, laying `jamType` there; true when `coord` lies
    // inside the level's rectangle (with or without a cell).
    static bool Crush(int2 coord, const std::string& jamType);
    // Holds the chip of one cell where it is until the wave reaches it; true when `coord`
    // lies inside the level's rectangle. Held chips are added to `held` when it is given.
    static bool Freez(int2 coord, ChipList* held = nullptr);

    // Mix handlers.
    void CrossSimpleMix(Chip* secondary);
    void CrossMix(Chip* secondary);
    // Turns a line bomb into a full cross and sets it off.
    void LineMix(Chip* secondary);

    void Awake() override;
    const char* typeName() const override { return "CrossBomb"; }
    // A component entry's "type" names the component itself, so templates give the kind's
    // name as "kind".
    template <typename V>
    void Fields(V& v) {
        v("kind", type);
        v("sides", sides);
    }

  private:
    engine::Routine CrossSimpleMixRoutine();
    engine::Routine CrossMixRoutine();
};
