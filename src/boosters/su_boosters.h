// The start-up boosters once a level's board is built: each is spent as it arrives and
// then works through the whole level, releasing special chips as soon as the board first
// settles and again each time another share of the level's moves or time is used.
//   SUBoosterBombs    - a simple bomb, then a cross bomb; four times over the level
//   SUBoosterRainbow  - a rainbow heart; four times
//   SUBoosterLadybird - a ladybird flies in; ten times
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

class StartUpBooster : public engine::Component {
  public:
    int32_t total = 0;  // releases planned
    int32_t count = 0;  // releases still to come

    // Spends the booster, takes it out of the bag and starts its releases.
    void Start() override;
    engine::Routine BoosterRountine();

    virtual const char* ItemId() const = 0;
    virtual int32_t Total() const = 0;
    // One release.
    virtual engine::Routine Release() = 0;

  protected:
    StartUpBooster() = default;
    StartUpBooster(const StartUpBooster& o) : Component(o) {}
};

class SUBoosterBombs : public StartUpBooster {
  public:
    const char* ItemId() const override { return "bombs"; }
    int32_t Total() const override { return 4; }
    engine::Routine Release() override;
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "SUBoosterBombs"; }
};

class SUBoosterRainbow : public StartUpBooster {
  public:
    const char* ItemId() const override { return "rainbow"; }
    int32_t Total() const override { return 4; }
    engine::Routine Release() override;
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "SUBoosterRainbow"; }
};

class SUBoosterLadybird : public StartUpBooster {
  public:
    const char* ItemId() const override { return "ladybird"; }
    int32_t Total() const override { return 10; }
    engine::Routine Release() override;
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "SUBoosterLadybird"; }
};
