// The board-wide values of the level in play, which every part of the session reads and
// writes and the rest of the game reads by name (session->score, session->movesCount ...):
// the rule tables read at start, the counters, the flags of the level's life, and what is
// left of the limit. The session component carries them; its parts reach them through it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "session/session_types.h"

namespace session {

struct Values {
    // --- in the order the level's life cycle lists them ---
    int32_t blockCountTotal = 0;
    int32_t jellyCountTotal = 0;
    bool squareCombination = true;  // square matches count
    std::vector<Combinations> combinations;
    std::vector<ChipInfo> chipInfos;
    std::vector<BlockInfo> blockInfos;
    std::vector<Mix> mixes;
    std::vector<Solution> solutions;  // found by the last board scan
    int32_t lastMovementId = 0;
    int32_t movesCount = 0;
    int32_t swapEvent = 0;  // completed player moves: swaps and mixes
    // Chips still to collect for a colour goal, indexed by chip colour.
    std::array<int32_t, 6> countOfEachTargetCount{};
    float timeLeft = 0;
    int32_t eventCount = 0;
    int32_t score = 0;
    // Level colour -> chip colour for the board in play.
    std::array<int32_t, 6> colorMask{0, 1, 2, 3, 4, 5};
    int32_t targetSugarDropsCount = 0;
    int32_t creatingSugarDropsCount = 0;
    bool isPlaying = false;
    bool outOfLimit = false;
    bool reachedTheTarget = false;
    int32_t creatingSugarTask = 0;
    bool firstChipGeneration = true;
    int32_t matchCount = 0;  // board scans that found matches
    // Stars awarded so far; they follow the score the player is shown and never go back.
    int32_t stars = 0;
    bool targetRoutineIsOver = false;
    bool limitationRoutineIsOver = false;
    bool wait = false;       // the extra-resources offer waits for the player's answer
    bool swaping = false;    // a player swap is running
    bool iteraction = true;  // the player may act; cleared once the goal is reached

    // How long the board must be quiet before a hint flashes (the hint bot waits as long).
    float hintDelay = 5;
    // The end-of-level bonus is running; a tap or a key then fast-forwards it.
    bool bonusRunning = false;
};

}  // namespace session
