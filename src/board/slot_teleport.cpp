/*
 * Checks each frame whether the chip resting in this cell can go to the target cell, and if so
 * starts a routine on that chip to hand it over and animate the move. Awake ties the component to
 * its cell and Initialize looks the target up by coordinate; until that target is set, Update does
 * nothing.
 */
#include "board/slot_teleport.h"

#include "blockers/iblock.h"
#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/time.h"

using engine::Vector3;

DEWDROP_COMPONENT(SlotTeleport)

namespace {
// Scale units per second of the shrink and of the growth.
constexpr float kScaleSpeed = 20;
}  // namespace

void SlotTeleport::Awake() {
    if (!slot) slot = GetComponent<Slot>();
    if (slot) slot->slotTeleport = this;
}

void SlotTeleport::Initialize() {
    if (!enabled()) return;
    target = Slot::GetSlot(target_postion);
    if (!target) {
        if (slot && slot->slotTeleport.get() == this) slot->slotTeleport.Reset();
        engine::Destroy(this);
        return;
    }
    target->teleportTarget = true;
}

void SlotTeleport::Update() {
    Slot* to = target.get();
    Slot* here = slot.get();
    if (!to || !here) return;
    Chip* chip = here->chip();
    if (!chip || chip->busy()) return;
    if (to->chip()) return;
    if (here->block || to->block) return;
    // A chip still on its way into the cell is left alone until its position matches the cell's.
    if (!(chip->transform()->position() == here->transform()->position())) return;
    // After a transfer at time 3.00 with a delay of 0.15, the next one waits until 3.15.
    if (engine::Time::time < lastTime + delay) return;
    lastTime = engine::Time::time;
    TeleportChip(chip, to);
}

void SlotTeleport::TeleportChip(Chip* chip, Slot* target) {
    if (!chip || !target) return;
    chip->StartRoutine(Transfer(chip, target));
}

engine::Routine SlotTeleport::Transfer(engine::Ref<Chip> chip, engine::Ref<Slot> target) {
    if (!chip || !chip->slot || chip->destroying || !target || target->chip() || target->block)
        co_return;
    target->SetChip(chip.get());
    // Update skips busy chips, so a teleport on the target cell cannot take this one before it has
    // grown back.
    chip->SetBusy(true);

    // Shrinks where it stands, shows up at the target and grows back.
    engine::Transform* t = chip->transform();
    // MoveTowards stops exactly on its goal, so the comparison with 0 does end the loop. From (1,
    // 1, 1) to (0, 0, 1) is about 1.41, which at 20 units a second takes about 0.07 s.
    while (t->localScale.x != 0) {
        t->localScale = Vector3::MoveTowards(t->localScale, Vector3(0, 0, 1),
                                             kScaleSpeed * engine::Time::deltaTime);
        co_await engine::NextFrame();
    }
    t->localPosition = Vector3::zero();
    while (t->localScale.x != 1) {
        t->localScale = Vector3::MoveTowards(t->localScale, Vector3::one(),
                                             kScaleSpeed * engine::Time::deltaTime);
        co_await engine::NextFrame();
    }
    chip->SetBusy(false);
}
