/*
 * Holds a chip in place by switching off its cell's gravity from Initialize until the cage object
 * is destroyed. One accepted hit breaks it, whatever its level.
 */
#include "blockers/branch.h"

#include "blockers/blocker_effects.h"
#include "board/slot.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(Branch)

void Branch::Awake() {
    // Every cage lies a little differently.
    transform()->localRotation = engine::Random::Range(0.0f, 360.0f);
}

void Branch::Initialize() {
    if (Slot* s = slot.get()) gravity = s->slotGravity;
    if (gravity) gravity->SetEnabled(false);
    eventCountBorn = CurrentEvent();
}

void Branch::BlockCrush(bool force) {
    if (!TakeHit(force)) return;
    // Set at once so that TakeHit refuses further hits, even forced ones.
    destroying = true;
    LeaveEffect("BranchCrush", transform()->position());
    if (Slot* s = slot.get()) s->SetScore(1);
    LeaveSlot();
    engine::Destroy(gameObject());
}

void Branch::OnDestroy() {
    // Restored here rather than in BlockCrush, so gravity returns however the cage is destroyed.
    if (gravity) gravity->SetEnabled(true);
}
