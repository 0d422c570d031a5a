/*
 * Wears a crate down one level per accepted hit and removes it at zero. TakeHit filters the hits;
 * a surviving crate changes its picture, a broken one frees its cell first and then plays out its
 * end in a routine.
 */
#include "blockers/block.h"

#include <algorithm>

#include "blockers/blocker_effects.h"
#include "board/slot.h"
#include "engine/component_registry.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(Block)

void Block::Initialize() {
    sr = GetComponent<engine::SpriteRenderer>();
    eventCountBorn = CurrentEvent();
    ShowLevel();
    anim = GetComponent<engine::Animation>();
}

void Block::ShowLevel() {
    if (!sr || sprites.empty()) return;
    int32_t last = static_cast<int32_t>(sprites.size()) - 1;
    // Clamped so that a level beyond the pictures shows the last one: level 5 with three sprites
    // shows entry 2.
    sr->sprite = sprites[static_cast<size_t>(std::clamp(level - 1, 0, last))];
}

void Block::BlockCrush(bool force) {
    if (!TakeHit(force)) return;
    --level;
    if (level <= 0) {
        if (Slot* s = slot.get()) s->SetScore(1);
        // The cell is freed before the break animation, so the board need not wait for it.
        LeaveSlot();
        StartRoutine(DestroyRoutine());
        return;
    }
    if (anim) anim->Play("BlockCrush");
    BlockerShot("BlockHit");
    ShowLevel();
}

engine::Routine Block::DestroyRoutine() {
    destroying = true;
    LeaveEffect(crush_effect, transform()->position());
    if (anim) anim->Play("BlockDestroy");
    BlockerShot("BlockCrush");
    while (anim && anim->IsPlaying("BlockDestroy"))
        co_await engine::NextFrame();
    engine::Destroy(gameObject());
}
