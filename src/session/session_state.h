// The session: the state of the level being played that the board itself reads and
// writes — whether the level is in play, the event number, the score, the colour mask,
// the goal counters per colour and the movement-id counter.
#pragma once

#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

class SessionAssistant : public engine::Component {
  public:
    // The session of this scene; reads as absent once its object is gone.
    static engine::Ref<SessionAssistant> main;
    // One scoring step is worth this many points.
    static constexpr int32_t scoreC = 10;

    int32_t lastMovementId = 0;
    // Chips still to collect for a colour goal, indexed by chip colour.
    std::array<int32_t, 6> countOfEachTargetCount{};
    int32_t eventCount = 0;
    int32_t score = 0;
    // Level colour -> chip colour for the board in play.
    std::array<int32_t, 6> colorMask{0, 1, 2, 3, 4, 5};
    bool isPlaying = false;

    void Awake() override;

    // Raises the event number: a swap, a resolved match, a booster, a mix ...
    void EventCounter() { ++eventCount; }
    // The board is quiet: the level is in play and no chip moves or animates.
    bool CanIWait() const;
    // A fresh movement number; the highest one names the chip that moved last.
    int32_t GetMovementID() { return ++lastMovementId; }

    const char* typeName() const override { return "SessionAssistant"; }
};
