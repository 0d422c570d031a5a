/*
 * Runs the magic finger from the tap to the return to the field page. The routine waits for a
 * quiet board, polls PickSlot until the named cell holds a SimpleChip, and plays the touch. It
 * then checks the cell again before it spends the item and has the field put in the kind that
 * KindFor picks from a random roll.
 */
#include "boosters/booster_finger.h"

#include "board/field_assistant.h"
#include "board/slot.h"
#include "boosters/booster_common.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "session/session_assistant.h"

DEWDROP_COMPONENT(BoosterFinger)

namespace {

// How long the finger's touch takes before the chip changes.
constexpr float kTouchTime = 2.0f;

bool HoldsPlainChip(const Slot* slot) {
    return slot && slot->chip() && slot->chip()->chipType == "SimpleChip";
}

}  // namespace

// The limits are running totals: with even rolls the shares are 35, 35, 20 and 10 percent. A roll
// of exactly 0.35 is already a CrossBomb, 0.8 is a ColorBomb, and 0.9 up to 1 gives a
// RainbowHeart.
std::string BoosterFinger::KindFor(float r) {
    if (r < 0.35f) return "SimpleBomb";
    if (r < 0.7f) return "CrossBomb";
    if (r < 0.9f) return "ColorBomb";
    return "RainbowHeart";
}

engine::Routine BoosterFinger::Logic() {
    if (finger) finger->SetActive(false);
    co_await boosters::WaitForQuiet(0.1f);

    engine::Ref<Slot> slot;
    while (true) {
        slot = PickSlot();
        // No wait lies between this check and the use of the slot below, so the cell needs no
        // second check there.
        if (HoldsPlainChip(slot.get())) break;
        co_await engine::NextFrame();
    }

    if (Chip::onSoundShot) Chip::onSoundShot("MagicFinger");
    if (finger) {
        finger->transform()->SetPosition(slot->transform()->position());
        finger->SetActive(true);
        if (auto* anim = finger->GetComponent<engine::Animation>()) anim->Play();
    }
    co_await engine::Seconds(kTouchTime);

    // Nothing moves on the board while the finger touches it; a chip that is gone all the
    // same (the level ended) costs nothing.
    if (HoldsPlainChip(slot.get())) {
        boosters::Spend("finger");
        const std::string kind = KindFor(engine::Random::value());
        if (FieldAssistant* field = FieldAssistant::main.get())
            field->AddPowerup(slot->coord, kind);
        if (SessionAssistant* session = SessionAssistant::main.get()) session->EventCounter();
    }

    if (finger)
        if (auto* anim = finger->GetComponent<engine::Animation>())
            while (anim->isPlaying())
                co_await engine::NextFrame();
    if (finger) finger->SetActive(false);
    co_await boosters::ShowPageWhenSettled("Field");
}
