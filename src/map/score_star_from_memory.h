// The stars under a level button on the map: how many of the level's three score
// thresholds the player's best score beats, shown as one of three pictures.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

class ScoreStarFromMemory : public engine::Component {
  public:
    // Either may be missing; each shown picture goes to every one present.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::SpriteRenderer> srenderer;
    std::string oneStar;
    std::string twoStar;
    std::string threeStar;
    int32_t level = 0;

    // Stars earned on a level by the best score kept in the profile, by the game's one star
    // rule (a score that reaches a threshold earns it). 0 for a level the registry does not
    // have or without a profile.
    static int HowManyStars(int32_t level);
    int HowManyStars() const { return HowManyStars(level); }
    // Shows the picture for the stars earned now; none for 0 stars.
    void Resresh();

    void OnEnable() override { Resresh(); }

    template <typename V>
    void Fields(V& v) {
        v("image", image);
        v("srenderer", srenderer);
        v("oneStar", oneStar);
        v("twoStar", twoStar);
        v("threeStar", threeStar);
        v("level", level);
    }
    const char* typeName() const override { return "ScoreStarFromMemory"; }
};
