// A star of a result popup: it lights up (and plays its clip) once the level's score — or,
// on popups that show the record, the best score stored for the level — reaches its
// threshold.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "ui/score_bar.h"

class ScoreStar : public engine::Component {
  public:
    // How often the score is looked at, in seconds of real time.
    static constexpr float updatePeriod = 0.5f;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Animation> anim;
    float lastUpdate = 0;
    bool filled = false;
    std::string fullStar = "star";
    std::string emptyStar = "star_empty";  // empty: nothing is shown until the star is won
    StarType starType = StarType::First;
    bool fromCurrentScore = true;  // false: the best score the profile keeps for the level

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    const char* typeName() const override { return "ScoreStar"; }
    template <typename V>
    void Fields(V& v) {
        v("fullStar", fullStar);
        v("emptyStar", emptyStar);
        v("starType", starType);
        v("fromCurrentScore", fromCurrentScore);
    }

  private:
    // The score the star is measured against; false when there is none.
    bool Score(int& value) const;
};
