// The ladybird: a special chip that, when it goes off, lifts from its cell and flies in a
// curve to a cell chosen for the level's goal, where it destroys what it lands on. Two
// ladybirds in the air never choose the same cell. Mixed with another special chip it
// hatches a small swarm that flies out to targets of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/slot.h"
#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class Ladybird : public IBomb, public IChipLogic, public IAnimateChip {
  public:
    // The target cells of every ladybird flying now or about to fly. One board per thread,
    // as with the slot registry; emptied for a fresh scene.
    static thread_local engine::SceneLocal<std::vector<engine::Ref<Slot>>> targetStack;

    engine::Ref<Chip> _chip;
    // The session's event number when the ladybird was made: set off within that same
    // event it stays where it is.
    int32_t birth = 0;
    int32_t branchCount = 0;
    // The heading indicator, turned towards the direction of flight.
    engine::Ref<engine::GameObject> directionSprite;
    // The cell to fly to; chosen when the flight starts unless one is set before.
    engine::Ref<Slot> target;
    // A chip kind planted at the target and set off there; "" plants nothing.
    std::string seed;

    Chip* chip() override;

    std::vector<std::string> GetClipNames() override { return {"Destroying", "Flying"}; }
    engine::Routine Destroying() override;
    std::string GetChipType() override { return "Ladybird"; }
    ChipList& GetDangeredChips(ChipList& stack) override;
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 15; }

    // Chooses a target cell for the level's goal and claims it in targetStack; none when
    // no cell is left to choose.
    Slot* FindTarget();
    // Destroys what is in one cell (blocker, jelly, chip); whether `coord` lies inside the
    // level's rectangle.
    bool Crush(int2 coord);
    // The swarm, run when another special chip is mixed into this one.
    void LadybirdsMix(Chip* secondary);

    void Awake() override;
    void OnDestroy() override;
    const char* typeName() const override { return "Ladybird"; }
    template <typename V>
    void Fields(V& v) {
        v("directionSprite", directionSprite);
        v("seed", seed);
    }

  private:
    // What a ladybird does while it flies: the arc to the target and the heading.
    engine::Routine Flight(engine::Vector3 start);
    // Plants `seed` at the target and leaves it ready to go off.
    engine::Routine Plant();
    // Turns the heading indicator a step towards the direction it moved in this frame.
    void TurnHeading(engine::Vector3 moved, float dt);
    // Takes the target out of targetStack.
    void ReleaseTarget();
    // Hatches the swarm and sends it off; the partner's kind and colour decide its seed
    // and colours.
    engine::Routine Swarm(std::string partnerType, int32_t partnerId);
};
