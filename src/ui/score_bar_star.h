// A star on the score bar: empty until the bar awards its star, then it pops in with its
// clip. When the level screen is shown again it shows the stars the level already has.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "ui/score_bar.h"

class ScoreBarStar : public engine::Component {
  public:
    bool filled = false;
    StarType starType = StarType::First;
    engine::Ref<engine::Animation> anim;
    engine::Ref<engine::Image> image;  // the full star
    std::string state;                 // the clip that pops it in

    // Shows the full star exactly when filled, at rest.
    void Refresh();
    void OnStarGet(StarType star);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    const char* typeName() const override { return "ScoreBarStar"; }
    template <typename V>
    void Fields(V& v) {
        v("starType", starType);
    }

  private:
    int listener_ = 0;
};
