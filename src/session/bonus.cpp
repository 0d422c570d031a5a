#include "session/bonus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/life_cycle.h"
#include "session/session_assistant.h"

using engine::Routine;
using Tamsel::Utils::Utils;

namespace session {

namespace {
constexpr float kQuietSeconds = 0.5f;  // the board counts as settled after this long
constexpr int kBombsPerBatch = 8;
constexpr float kBombSpacing = 0.1f;     // seconds between two new bombs of a batch
constexpr float kSecondsPerBomb = 3.0f;  // a timed level's bomb per started three seconds
// Frames of game logic per shown frame while the player fast-forwards the bonus.
constexpr int32_t kFastForwardSteps = 8;
}  // namespace

Routine Bonus::CollapseAllPowerups() {
    SessionAssistant& s = s_;
    co_await s.WaitForQuiet(kQuietSeconds);
    // A pass that finds only chips already going off (or that nothing may set off) waits
    // for quiet and looks again; a second such pass in a row means those chips will never
    // go off (the board is quiet, so nothing is running that could), and the bonus ends
    // instead of waiting for ever.
    bool nothingToSetOff = false;
    for (;;) {
        std::vector<Chip*> powerups = s.FindPowerups();
        if (powerups.empty()) break;
        std::vector<Chip*> ready;
        for (Chip* chip : powerups)
            if (!chip->destroying && chip->destroyable) ready.push_back(chip);
        if (ready.empty()) {
            if (nothingToSetOff) co_return;
            nothingToSetOff = true;
        } else {
            nothingToSetOff = false;
            s.EventCounter();
            Chip* chosen = Utils::GetRandom(ready);
            // It carries its own cell's jam, so it spreads none beyond what is there.
            chosen->jamType = Jam::GetType(chosen->slot.get());
            chosen->DestroyChip();
        }
        co_await s.WaitForQuiet(kQuietSeconds);
    }
    co_await s.WaitForQuiet(kQuietSeconds);
}

Routine Bonus::BurnLastMovesToPowerups() {
    s_.bonusRunning = true;
    co_await BurnMoves();
    EndBonus();
}

void Bonus::EndBonus() {
    if (s_.bonusRunning) engine::Time::stepsPerFrame = 1;
    s_.bonusRunning = false;
}

// A tap, a click or a key while the bonus runs fast-forwards it to its end. The back key
// keeps its own meaning (it pauses) and does not count.
void Bonus::FastForwardOnInput() {
    using engine::Input;
    if (!s_.bonusRunning || engine::Time::stepsPerFrame != 1) return;
    bool tapped = Input::GetMouseButtonDown(0) ||
                  (Input::anyKeyDown() && !Input::GetKeyDown(engine::KeyCode::Escape));
    for (const auto& touch : Input::touches())
        tapped = tapped || touch.phase == engine::TouchPhase::Began;
    if (tapped) engine::Time::stepsPerFrame = kFastForwardSteps;
}

Routine Bonus::BurnMoves() {
    SessionAssistant& s = s_;
    co_await CollapseAllPowerups();
    int32_t count = 0;
    switch (session_life::CurrentLevel().limitation) {
        case Limitation::Time:
            count = static_cast<int32_t>(std::ceil(s.timeLeft / kSecondsPerBomb));
            break;
        case Limitation::Moves:
            count = s.movesCount;
            break;
        default:
            co_return;
    }
    while (count > 0) {
        for (int batch = 0; batch < kBombsPerBatch && count > 0; ++batch) {
            --count;
            --s.movesCount;
            s.timeLeft = std::max(0.0f, s.timeLeft - kSecondsPerBomb);
            // With no plain chip free, the move is spent without a bomb.
            const char* kind = engine::Random::value() < 0.5f ? "CrossBomb" : "SimpleBomb";
            if (FieldAssistant* field = FieldAssistant::main.get()) field->AddPowerup(kind);
            co_await engine::Seconds(kBombSpacing);
        }
        co_await s.WaitForQuiet(kQuietSeconds);
        co_await CollapseAllPowerups();
    }
}

}  // namespace session
