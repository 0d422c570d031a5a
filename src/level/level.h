// The registry of playable levels. Every level profile is registered under its level
// number in Level::all; a Level component placed in a scene registers its profile the same
// way and then removes its own object.
#pragma once

#include <map>
#include <memory>

#include "engine/component.h"
#include "level/level_profile.h"

class Level : public engine::Component {
  public:
    std::shared_ptr<LevelProfile> profile;

    // Every known level by number, from 1.
    static inline std::map<int, std::shared_ptr<LevelProfile>> all;

    // Sets profile->level = number and adds the profile under that number. An existing
    // entry stays: the first profile registered for a number wins. Returns whether this
    // profile was added.
    static bool Register(std::shared_ptr<LevelProfile> profile, int number);

    // Selects level `key`: it becomes LevelProfile::main and the level popup opens, or the
    // page "NotEnoughLifes" when no life is left. Nothing happens for an unknown level or
    // while a panel animates.
    static void LoadLevel(int key);

    // The component's place among its siblings gives the number: the first child is
    // level 1.
    void Awake() override;

    const char* typeName() const override { return "Level"; }
};
