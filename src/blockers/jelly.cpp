/*
 * Wears a layered covering down one hit at a time: a hit above the last layer lowers level, plays
 * an animation and changes the picture, while the last one starts a routine that destroys the
 * object after its closing animation.
 */
#include "blockers/jelly.h"

#include <algorithm>

#include "blockers/animation_speed.h"
#include "blockers/blocker_effects.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(Jelly)

void Jelly::Awake() {
    sr = GetComponent<engine::SpriteRenderer>();
    ShowLevel();
    anim = GetComponent<engine::Animation>();
    // Jellies side by side should not pulse in step.
    if (auto* pulse = GetComponentInChildren<AnimationSpeed>()) {
        pulse->speed = engine::Random::Range(0.4f, 0.8f);
        pulse->offset = engine::Random::Range(0.0f, 1.0f);
    }
}

void Jelly::ShowLevel() {
    if (!sr || sprites.empty()) return;
    // Levels outside the list use its nearest end: with three sprites, levels 3 and 5 both show
    // entry 2, and level 0 shows entry 0.
    size_t index = static_cast<size_t>(
        std::clamp<int32_t>(level - 1, 0, static_cast<int32_t>(sprites.size()) - 1));
    sr->sprite = sprites[index];
}

void Jelly::JellyCrush() {
    // The last layer is already going: further hits of the same moment find nothing.
    if (going_) return;
    if (level <= 1) {
        BlockerShot("JellyCrush");
        // level stays at 1 from here on, so this flag alone keeps another hit from starting the
        // routine again.
        going_ = true;
        StartRoutine(DestroyRoutine());
        return;
    }
    --level;
    if (anim) anim->Play("JellyCrush");
    BlockerShot("JellyrHit");
    ShowLevel();
}

engine::Routine Jelly::DestroyRoutine() {
    LeaveEffect(crush_effect, transform()->position());
    if (anim) anim->Play("BlockDestroy");
    while (anim && anim->IsPlaying("BlockDestroy"))
        co_await engine::NextFrame();
    engine::Destroy(gameObject());
}
