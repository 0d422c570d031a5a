// The shuffle: when the board offers no move, play stops, the board shrinks and shakes, the
// chips are rearranged until there is a move and no ready-made match, and the board grows
// back; the chips then fly to their new cells. A board that cannot be fixed loses the level.
#include "session/shuffle.h"

#include <algorithm>
#include <cmath>

#include "blockers/iblock.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "level/level_profile.h"
#include "session/moves_hints.h"
#include "session/session_assistant.h"
#include "session/session_events.h"

using engine::NextFrame;
using engine::Routine;
using engine::Time;
using engine::Vector3;
using Tamsel::Utils::EasingFunctions;
using Tamsel::Utils::Utils;

namespace session {

namespace {

constexpr int kRepairRounds = 100;  // more rounds than this without a playable board lose
constexpr float kShrunkScale = 0.6f;
constexpr float kSpeed = 3;  // the shrink and the growth take a third of a second each

// The board root's shake, in degrees, at this moment.
float Shake() {
    return 3 * std::sin(40 * Time::unscaledTime);
}

float Eased(float t) {
    return EasingFunctions::easeInOutQuad(std::min(t, 1.0f));
}

void Pose(float scale, float rotation) {
    if (engine::GameObject* root = Slot::folder.get()) {
        root->transform()->localScale = Vector3(scale, scale, scale);
        root->transform()->localRotation = rotation;
    }
}

// Sugar drops stay where they are, and so does whatever sits in a cell with a blocker.
bool Movable(Chip* c) {
    return c && c->chipType != "Sugar" && c->slot && !c->slot->block;
}

// Ready-made matches the shuffle can break: those with at least one chip it may move. A
// match held entirely in blocked cells is left to the board scan once play resumes.
std::vector<Solution> Breakable(std::vector<Solution> found) {
    std::erase_if(found, [](const Solution& s) {
        return std::none_of(s.chips.begin(), s.chips.end(),
                            [](const engine::Ref<Chip>& c) { return Movable(c); });
    });
    return found;
}

}  // namespace

bool Shuffler::BoardLive() const {
    if (!MoveFinder::FieldLive() || !Slot::folder) return false;
    for (auto& [coord, ref] : Slot::all)
        if (ref) return true;
    return false;
}

Routine Shuffler::ShuffleRoutine() {
    SessionAssistant& s = s_;
    shuffleOrder_ = 0;
    shuffleDelay_ = 1;
    while (true) {
        co_await Utils::WaitFor([&s] { return s.CanIWait(); }, shuffleDelay_);
        // Once per event, one quiet second after it.
        if (shuffleOrder_ < s.eventCount && !s.targetRoutineIsOver && Chip::busyList.empty()) {
            shuffleOrder_ = s.eventCount;
            co_await Shuffle(false);
        }
    }
}

Routine Shuffler::Shuffle(bool f) {
    SessionAssistant& s = s_;
    std::vector<Move> moves = s.FindMoves();
    if (!s.isPlaying || (!f && !moves.empty())) co_return;
    // Without a board there is nothing to rearrange, and no move could ever be found.
    if (!BoardLive()) co_return;
    const bool forced = f;

    s.isPlaying = false;
    std::vector<Slot*> slots;
    for (auto& [coord, ref] : Slot::all)
        if (Slot* slot = ref.get()) slots.push_back(slot);

    float t = 0;
    do {
        t += kSpeed * Time::unscaledDeltaTime;
        Pose(engine::Mathf::Lerp(1, kShrunkScale, Eased(t)),
             engine::Mathf::Lerp(0, Shake(), Eased(t)));
        co_await NextFrame();
        if (!Slot::folder) co_return;  // the board was removed under the shuffle
    } while (t < 1);

    f = false;
    RawShuffle(slots);
    moves = s.FindMoves();
    std::vector<Solution> found = Breakable(s.FindSolutions());
    int itrn = 0;
    while (!found.empty() || moves.empty()) {
        if (itrn > kRepairRounds) {
            if (SessionAssistant::onShowLosePopup) SessionAssistant::onShowLosePopup();
            co_return;
        }
        if (found.empty())
            RawShuffle(slots);
        else
            BreakUp(slots, found);
        moves = s.FindMoves();
        found = Breakable(s.FindSolutions());
        ++itrn;
        Pose(kShrunkScale, Shake());
        co_await NextFrame();
        if (!Slot::folder) co_return;
    }

    t = 0;
    if (Chip::onSoundShot) Chip::onSoundShot("Shuffle");
    do {
        t += kSpeed * Time::unscaledDeltaTime;
        Pose(engine::Mathf::Lerp(kShrunkScale, 1, Eased(t)),
             engine::Mathf::Lerp(Shake(), 0, Eased(t)));
        co_await NextFrame();
        if (!Slot::folder) co_return;
    } while (t < 1);
    Pose(1, 0);
    s.isPlaying = true;
    SessionEvents::Fire(&SessionEvents::onShuffle, forced);
}

// Trades one movable chip of every ready-made match with a chip of another colour taken
// from a random cell.
void Shuffler::BreakUp(const std::vector<Slot*>& slots, const std::vector<Solution>& found) {
    if (slots.empty()) return;
    for (const Solution& s : found) {
        Slot* slot = slots[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(slots.size()) - 1))];
        Chip* other = slot->chip();
        if (!Movable(other) || other->id == s.id) continue;
        std::vector<Chip*> candidates;
        for (auto& c : s.chips)
            if (Movable(c)) candidates.push_back(c);
        if (candidates.empty()) continue;
        s_.Swap(candidates[static_cast<size_t>(
                    engine::Random::Range(0, static_cast<int>(candidates.size())))],
                other);
    }
}

void Shuffler::RawShuffle(const std::vector<Slot*>& slots) {
    s_.EventCounter();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Never the cell just before: partners come from 0 … i − 2.
        size_t j =
            i < 2 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i) - 1));
        Chip* a = slots[i] ? slots[i]->chip() : nullptr;
        Chip* b = slots[j] ? slots[j]->chip() : nullptr;
        if (a && b && a->chipType != "Sugar" && b->chipType != "Sugar") s_.Swap(a, b);
    }
}

}  // namespace session
