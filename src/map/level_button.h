// One level's button on the map: its number, its stars from the best score, a face by the
// level's goal kind (or a lock), and a gentle pulse on the player's current level. A tap
// opens the level's popup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "level/field_target.h"
#include "map/score_star_from_memory.h"

class LevelButton : public engine::Component {
  public:
    // The clip the current level's button plays.
    static constexpr const char* currentClip = "MapButtonCurrent";

    int32_t level = 0;
    engine::Ref<ScoreStarFromMemory> stars;
    engine::Ref<engine::TextRenderer> level_number;
    engine::Ref<engine::SpriteRenderer> background;
    // Goal kinds and the open faces that go with them, in the same order; a kind that is
    // not listed takes the first face.
    std::vector<FieldTarget> targets;
    std::string locked_sprite;
    std::vector<std::string> sprites;
    engine::Ref<engine::Animation> anim;

    // Redraws the button for its level from the profile: stars, number, pulse and lock.
    void Initialize();
    // Levels above the profile's current level are locked.
    bool IsLocked() const;
    void Lock();
    void Unlock();
    // Puts the button's location background behind the level, then opens the level (an
    // open button only).
    void OnClick();

    template <typename V>
    void Fields(V& v) {
        v("level", level);
        v("stars", stars);
        v("level_number", level_number);
        v("background", background);
        v("targets", targets);
        v("locked_sprite", locked_sprite);
        v("sprites", sprites);
        v("anim", anim);
    }
    const char* typeName() const override { return "LevelButton"; }
};
