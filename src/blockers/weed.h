// Weed: a one-hit obstacle that spreads. After every move in which no weed was destroyed,
// weed grows into a free neighbouring cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blockers/iblock.h"
#include "engine/animation.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class Weed : public IBlock {
  public:
    // Every weed on the board.
    static thread_local engine::SceneLocal<std::vector<engine::Ref<Weed>>> all;
    // Growth owed: weeds waiting for a free cell to grow into.
    static thread_local engine::SceneLocal<int32_t> seed;
    // The move number at the last weed destruction.
    static thread_local engine::SceneLocal<int32_t> lastWeedCrush;

    engine::Ref<engine::Animation> anim;
    std::string crush_effect;  // content key of the effect left when it is pulled out

    // Grows up to `seed` new weeds into free cells beside the weeds there are.
    static void Grow();
    // Weeds still on the board (destroyed ones are dropped from `all` here too).
    static size_t Count();

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    int32_t GetLevels() override { return 1; }

    void Awake() override;
    void OnDestroy() override;
    const char* typeName() const override { return "Weed"; }
    template <typename V>
    void Fields(V& v) {
        v("level", level);
        v("crush_effect", crush_effect);
    }

  private:
    engine::Routine DestroyRoutine();
};
