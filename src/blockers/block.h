// The block: a wooden crate that fills a cell. It holds no chip, stops chips from falling
// through, and loses one level per event to the matches and blasts beside it; block levels
// are won when none is left.
#pragma once

#include <string>
#include <vector>

#include "blockers/iblock.h"
#include "engine/animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine.h"

class Block : public IBlock {
  public:
    std::vector<std::string> sprites;  // picture per level: entry level − 1 is shown
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Animation> anim;
    std::string crush_effect;  // content key of the effect left when it breaks

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    int32_t GetLevels() override { return 3; }

    const char* typeName() const override { return "Block"; }
    template <typename V>
    void Fields(V& v) {
        v("level", level);
        v("sprites", sprites);
        v("crush_effect", crush_effect);
    }

  private:
    void ShowLevel();
    engine::Routine DestroyRoutine();
};
