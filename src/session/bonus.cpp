// The end-of-level bonus: when a level is won, every move left (or every started three
// seconds left) becomes a bomb on a random plain chip, in batches, and after each batch every
// special chip on the board goes off, one at a time, each explosion scoring as usual.
#include <algorithm>
#include <cmath>
#include <vector>

#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/random.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/life_cycle.h"
#include "session/session_assistant.h"

using engine::Routine;
using Tamsel::Utils::Utils;

namespace {
constexpr float kQuietSeconds = 0.5f;   // the board counts as settled after this long
constexpr int kBombsPerBatch = 8;
constexpr float kBombSpacing = 0.1f;    // seconds between two new bombs of a batch
constexpr float kSecondsPerBomb = 3.0f;  // a timed level's bomb per started three seconds
// Explosions make matches and the matches make new special chips, so on a large board with
// few colours the passes could go on for many minutes. After kHurrySeconds of bonus every
// ready special chip of a pass goes off at once; after kLastPassSeconds no new pass starts,
// and what is left goes with the board.
constexpr float kHurrySeconds = 20.0f;
constexpr float kLastPassSeconds = 45.0f;

float BonusAge(float started) {
    return started < 0 ? 0.0f : engine::Time::time - started;
}
}  // namespace

Routine SessionAssistant::CollapseAllPowerups() {
    const bool ownBonus = bonusStarted < 0;  // called on its own, it times itself
    if (ownBonus) bonusStarted = engine::Time::time;
    co_await WaitForQuiet(kQuietSeconds);
    // A pass that finds only chips already going off (or that nothing may set off) waits
    // for quiet and looks again; a second such pass in a row means those chips will never
    // go off (nothing moves any more), so the bonus ends instead of waiting for ever.
    bool nothingToSetOff = false;
    while (BonusAge(bonusStarted) < kLastPassSeconds) {
        std::vector<Chip*> powerups = FindPowerups();
        if (powerups.empty()) break;
        std::vector<Chip*> ready;
        for (Chip* chip : powerups)
            if (!chip->destroying && chip->destroyable) ready.push_back(chip);
        if (ready.empty()) {
            if (nothingToSetOff) co_return;
            nothingToSetOff = true;
        } else {
            nothingToSetOff = false;
            EventCounter();
            std::vector<Chip*> chosen;
            if (BonusAge(bonusStarted) < kHurrySeconds)
                chosen.push_back(Utils::GetRandom(ready));
            else
                chosen = ready;
            // Each carries its own cell's jam, so it spreads none beyond what is there.
            for (Chip* chip : chosen) {
                chip->jamType = Jam::GetType(chip->slot.get());
                chip->DestroyChip();
            }
        }
        co_await WaitForQuiet(kQuietSeconds);
    }
    co_await WaitForQuiet(kQuietSeconds);
    if (ownBonus) bonusStarted = -1;
}

Routine SessionAssistant::BurnLastMovesToPowerups() {
    bonusStarted = engine::Time::time;
    co_await BurnMoves();
    bonusStarted = -1;
}

Routine SessionAssistant::BurnMoves() {
    co_await CollapseAllPowerups();
    int32_t count = 0;
    switch (session_life::CurrentLevel().limitation) {
        case Limitation::Time:
            count = static_cast<int32_t>(std::ceil(timeLeft / kSecondsPerBomb));
            break;
        case Limitation::Moves:
            count = movesCount;
            break;
        default:
            co_return;
    }
    while (count > 0) {
        for (int batch = 0; batch < kBombsPerBatch && count > 0; ++batch) {
            --count;
            --movesCount;
            timeLeft = std::max(0.0f, timeLeft - kSecondsPerBomb);
            // With no plain chip free, the move is spent without a bomb.
            const char* kind = engine::Random::value() < 0.5f ? "CrossBomb" : "SimpleBomb";
            if (FieldAssistant* field = FieldAssistant::main.get()) field->AddPowerup(kind);
            co_await engine::Seconds(kBombSpacing);
        }
        co_await WaitForQuiet(kQuietSeconds);
        co_await CollapseAllPowerups();
    }
}
