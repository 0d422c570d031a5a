// The session: the state of the level being played that the board itself reads and
// writes — whether the level is in play, the event number, the score, the colour mask,
// the goal counters per colour, the limits, the chip kinds and the movement-id counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "level/field_target.h"
#include "level/limitation.h"

class SessionAssistant : public engine::Component {
  public:
    // One chip kind the board can make: its name, the template it is copied from and whether
    // the template name carries the colour ("SimpleChip" + "Red").
    struct ChipInfo {
        std::string name;
        std::string contentName;
        bool color = true;
        std::string shirtName;

        template <typename V>
        void Fields(V& v) {
            v("name", name);
            v("contentName", contentName);
            v("color", color);
            v("shirtName", shirtName);
        }
    };

    // The session of this thread's scene; reads as absent once its object is gone.
    static thread_local engine::Ref<SessionAssistant> main;
    // One scoring step is worth this many points.
    static constexpr int32_t scoreC = 10;

    // The chip kind registry, authored with the game content.
    std::vector<ChipInfo> chipInfos;
    int32_t lastMovementId = 0;
    int32_t movesCount = 0;
    int32_t swapEvent = 0;
    // Chips still to collect for a colour goal, indexed by chip colour.
    std::array<int32_t, 6> countOfEachTargetCount{};
    float timeLeft = 0;
    int32_t eventCount = 0;
    int32_t score = 0;
    // Level colour -> chip colour for the board in play.
    std::array<int32_t, 6> colorMask{0, 1, 2, 3, 4, 5};
    // Sugar drops collected so far, and still to be made by the generators.
    int32_t targetSugarDropsCount = 0;
    int32_t creatingSugarDropsCount = 0;
    bool isPlaying = false;
    bool outOfLimit = false;
    bool reachedTheTarget = false;
    int32_t creatingSugarTask = 0;
    bool firstChipGeneration = true;
    int32_t matchCount = 0;
    int32_t stars = 0;
    bool targetRoutineIsOver = false;
    bool limitationRoutineIsOver = false;
    bool iteraction = true;

    void Awake() override;

    // Makes the session ready for a new level of the current profile; the level start runs
    // it while the session component is disabled.
    static void Reset();
    // The board is complete: the level is in play. Sets up the counters the board reads for
    // the goal (colour counts through the colour mask, sugar drops still to come).
    void StartSession(FieldTarget sessionType, Limitation limitationType);

    // Raises the event number: a swap, a resolved match, a booster, a mix ...
    void EventCounter() { ++eventCount; }
    // The board is quiet: the level is in play and no chip moves or animates.
    bool CanIWait() const;
    // A fresh movement number; the highest one names the chip that moved last.
    int32_t GetMovementID() { return ++lastMovementId; }
    // The share of the level's limit still left: seconds or moves over the limit, 1 for
    // a level without a limit it can count.
    float GetResource() const;

    const char* typeName() const override { return "SessionAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("chipInfos", chipInfos);
    }
};
