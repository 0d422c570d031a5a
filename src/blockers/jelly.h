// Jelly: a covering under a cell in one or more layers. Every hit on the cell takes a
// layer away; jelly levels are won when none is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine.h"

class Jelly : public engine::Component {
  public:
    int32_t level = 1;                 // layers left; the template gives the starting count
    std::vector<std::string> sprites;  // picture per level: entry level − 1 is shown
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Animation> anim;  // plays "JellyCrush" and "BlockDestroy"
    std::string crush_effect;             // content key of the effect left when it goes

    // One hit: the last layer goes away with its effect, any other one just drops.
    void JellyCrush();

    void Awake() override;
    const char* typeName() const override { return "Jelly"; }
    template <typename V>
    void Fields(V& v) {
        v("level", level);
        v("sprites", sprites);
        v("crush_effect", crush_effect);
    }

  private:
    void ShowLevel();
    engine::Routine DestroyRoutine();

    bool going_ = false;  // the last layer is on its way out
};
