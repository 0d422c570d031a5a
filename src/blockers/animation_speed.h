// Sets the pace and the starting point of an object's looping default clip, so that the many
// jellies of a board do not pulse in step; optionally lets it run on real time so it keeps
// moving while the game is paused.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"

class AnimationSpeed : public engine::Component {
  public:
    float speed = 1;
    float offset = 0;  // share of the clip's length to start at
    bool realTimeScale = false;
    engine::Ref<engine::Animation> anim;
    std::string state;  // the default clip's name, taken on the first frame

    void Start() override;

    const char* typeName() const override { return "AnimationSpeed"; }
    template <typename V>
    void Fields(V& v) {
        v("speed", speed);
        v("offset", offset);
        v("realTimeScale", realTimeScale);
    }
};
