#include "boosters/booster_switch.h"

#include "board/slot.h"
#include "boosters/booster_common.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "session/control_assistant.h"
#include "session/session_assistant.h"

DEWDROP_COMPONENT(BoosterSwitch)

namespace {

// How long the hand shows the swap before the chips move.
constexpr float kGrabTime = 0.5f;

}  // namespace

float BoosterSwitch::AngleFor(Side s) {
    switch (s) {
        case Side::Top:
            return 180;
        case Side::Bottom:
            return 0;
        case Side::Right:
            return 90;
        case Side::Left:
            return -90;
        default:
            return 0;
    }
}

void BoosterSwitch::Choose(Chip* chip, Side s) {
    if (!chip || !chip->slot) return;
    Slot* neighbour = (*chip->slot)[s];
    if (!neighbour) return;
    chipA = chip;
    chipB = neighbour->chip();
    side = s;
}

engine::Routine BoosterSwitch::Logic() {
    if (hand) hand->SetActive(false);
    co_await boosters::WaitForQuiet(0.1f);

    chipA.Reset();
    chipB.Reset();
    side = Side::Null;
    engine::Ref<BoosterSwitch> self(this);
    ControlAssistant::swap = [self](Chip* chip, Side s) {
        if (self) self->Choose(chip, s);
    };
    holdsSwipe_ = true;
    while (!chipA || !chipB)
        co_await engine::NextFrame();

    boosters::Spend("hand");
    // Until the chips move, a swipe does nothing: the player cannot start a swap of their
    // own in between.
    ControlAssistant::swap = [](Chip*, Side) {};
    if (hand && chipA->slot) {
        hand->transform()->SetPosition(chipA->slot->transform()->position());
        hand->transform()->localRotation = AngleFor(side);
        hand->SetActive(true);
        if (auto* anim = hand->GetComponent<engine::Animation>()) anim->Play();
    }
    co_await engine::Seconds(kGrabTime);

    SessionAssistant* session = SessionAssistant::main.get();
    if (session) session->SwapByPlayer(chipA.get(), chipB.get(), true, false);
    if (session && session->swaping) {
        // The swap charges a move and counts a swap when it stands (or a mix starts); the
        // hand's swap is free.
        session->swapEvent -= 1;
        session->movesCount += 1;
    } else {
        // Refused (a chip went, the level ended): the hand is not used up.
        boosters::GiveBack("hand");
    }
    Disable();

    if (hand)
        if (auto* anim = hand->GetComponent<engine::Animation>())
            while (anim->isPlaying())
                co_await engine::NextFrame();
    if (hand) hand->SetActive(false);
    co_await boosters::ShowPageWhenSettled("Field");
}

void BoosterSwitch::Disable() {
    if (!holdsSwipe_) return;
    holdsSwipe_ = false;
    ControlAssistant::swap = Chip::Swap;
}

void BoosterSwitch::OnDestroy() {
    Disable();
    IBoosterLogic::OnDestroy();
}
