#include "blockers/animation_speed.h"

#include "engine/component_registry.h"

DEWDROP_COMPONENT(AnimationSpeed)

void AnimationSpeed::Start() {
    anim = GetComponent<engine::Animation>();
    if (!anim) return;
    state = anim->clip;
    // Real time: the player advances the clip on unscaled time, so it moves while paused.
    if (realTimeScale) anim->useUnscaledTime = true;
    engine::AnimationState* s = anim->GetState(state);
    if (!s) return;
    s->speed = speed;
    s->time = offset * s->length();
}
