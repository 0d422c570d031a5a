#include "session/swap.h"

#include <cmath>

#include "blockers/iblock.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "session/session_assistant.h"
#include "session/session_events.h"

using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::Vector3;
using Tamsel::Utils::EasingFunctions;

namespace session {

namespace {

constexpr float kArcHeight = 0.2f;  // how far the two chips pass beside each other
constexpr float kMixDelay = 0.3f;   // from the start of a mix until its move is spent

float SwapDuration() {
    return ProjectParameters::main ? ProjectParameters::main->swap_duration
                                   : ProjectParametersData{}.swap_duration;
}

void Shot(const char* sound) {
    if (Chip::onSoundShot) Chip::onSoundShot(sound);
}

// Hands back what a swap holds — the swap flag and the two chips — however the routine
// ends: at its last line, when a chip disappears in the middle, or when the session stops
// its routines (a level quit while the chips are in the air).
struct SwapHold {
    Ref<SessionAssistant> session;
    Ref<Chip> a, b;
    bool swap = true;
    bool chips = true;

    void ReleaseChips() {
        if (!chips) return;
        chips = false;
        if (a) a->SetBusy(false);
        if (b) b->SetBusy(false);
    }
    void ReleaseSwap() {
        if (!swap) return;
        swap = false;
        if (session) session->swaping = false;
    }
    ~SwapHold() {
        ReleaseChips();
        ReleaseSwap();
    }
};

// Both chips are still there and not on their way out.
bool Alive(const Ref<Chip>& a, const Ref<Chip>& b) {
    return a && b && !a->destroying && !b->destroying;
}

}  // namespace

void PlayerSwap::SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI) {
    s_.StartRoutine(SwapByPlayerRoutine(a, b, onlyForMatching, byAI));
}

void PlayerSwap::SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI) {
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    Chip* a = from ? from->chip() : nullptr;
    Chip* b = to ? to->chip() : nullptr;
    if (a && b) SwapByPlayer(a, b, onlyForMatching, byAI);
}

bool PlayerSwap::SwapAllowed(Chip* a, Chip* b, bool byAI) const {
    if (!s_.isPlaying || (!s_.iteraction && !byAI) || s_.swaping) return false;
    if (!a || !b || a == b) return false;
    if (a->destroying || b->destroying || a->busy() || b->busy()) return false;
    Slot* slotA = a->slot.get();
    Slot* slotB = b->slot.get();
    if (!slotA || !slotB || slotA->block || slotB->block) return false;
    if (const LevelProfile* level = LevelProfile::main.get()) {
        if (level->limitation == Limitation::Time && s_.timeLeft <= 0) return false;
        if (level->limitation == Limitation::Moves && s_.movesCount <= 0) return false;
    }
    return true;
}

Routine PlayerSwap::SwapByPlayerRoutine(Ref<Chip> a, Ref<Chip> b, bool onlyForMatching, bool byAI) {
    if (!SwapAllowed(a, b, byAI)) co_return;
    SessionAssistant& s = s_;
    const bool mix = Mix::ContainsThisMix(a->chipType, b->chipType);
    int32_t moveCount = 0;
    s.swaping = true;
    SwapHold hold{&s, a, b};

    Slot* slotA = a->slot.get();
    Slot* slotB = b->slot.get();
    const int2 from = slotA->coord, to = slotB->coord;
    const Vector3 posA = slotA->transform()->position();
    const Vector3 posB = slotB->transform()->position();
    // The chips pass each other on either side of the line between the two cells.
    const Vector3 normal = from.x == to.x ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const float duration = SwapDuration();
    float progress = 0;
    a->SetBusy(true);
    b->SetBusy(true);

    auto place = [&](float sign) {
        float t = EasingFunctions::easeInOutQuad(progress / duration);
        Vector3 arc = normal * (std::sin(3.14f * t) * kArcHeight * sign);
        a->transform()->SetPosition(Vector3::Lerp(posA, posB, t) + arc);
        if (!mix) b->transform()->SetPosition(Vector3::Lerp(posB, posA, t) - arc);
    };

    while (progress < duration) {
        place(1);
        progress += Time::deltaTime;
        co_await NextFrame();
        if (!Alive(a, b)) co_return;
    }
    a->transform()->SetPosition(posB);
    if (!mix) b->transform()->SetPosition(posA);
    a->movementID = s.GetMovementID();
    b->movementID = s.GetMovementID();

    if (mix) {
        // The swap is over as far as the player is concerned; the mix takes the chips.
        hold.ReleaseSwap();
        hold.ReleaseChips();
        MixChips(a, b);
        co_await engine::Seconds(kMixDelay);
        s.movesCount -= 1;
        s.swapEvent += 1;
        SessionEvents::Fire(&SessionEvents::onSwap, from, to, std::string("mix"), s.movesCount,
                            s.swapEvent);
        co_return;
    }

    // Neither cell can have lost its object while the session plays; the chips were
    // checked above.
    slotB->SetChip(a);
    slotA->SetChip(b);
    moveCount = 1;

    int32_t matched = 0;
    for (Slot* slot : {slotA, slotB}) {
        if (auto found = s.MatchAnaliz(slot)) matched += found->count;
        if (auto found = s.MatchSquareAnaliz(slot)) matched += found->count;
    }

    const char* result = "kept";
    if (matched > 0 || onlyForMatching) {
        Shot("SwapSuccess");
        s.swapEvent += 1;
    } else {
        result = "failed";
        Shot("SwapFailed");
        // Back along the other sides of the arcs, so each chip travels a closed loop.
        while (progress > 0) {
            place(-1);
            progress -= Time::deltaTime;
            co_await NextFrame();
            if (!Alive(a, b)) co_return;
        }
        a->transform()->SetPosition(posA);
        b->transform()->SetPosition(posB);
        a->movementID = s.GetMovementID();
        b->movementID = s.GetMovementID();
        slotB->SetChip(b);
        slotA->SetChip(a);
        moveCount = 0;
    }

    s.firstChipGeneration = false;
    if (!byAI) s.movesCount -= moveCount;
    s.EventCounter();
    hold.ReleaseChips();
    hold.ReleaseSwap();
    SessionEvents::Fire(&SessionEvents::onSwap, from, to, std::string(result), s.movesCount,
                        s.swapEvent);
}

void PlayerSwap::Swap(Chip* a, Chip* b) {
    if (!a || !b || a == b) return;
    Slot* slotA = a->slot.get();
    Slot* slotB = b->slot.get();
    if (!slotA || !slotB || slotA->block || slotB->block) return;
    a->movementID = s_.GetMovementID();
    b->movementID = s_.GetMovementID();
    slotB->SetChip(a);
    slotA->SetChip(b);
}

}  // namespace session
