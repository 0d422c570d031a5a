/*
 * Adds a blast's push to the impulse of chips in reach; their own physics routines later turn it
 * into motion.
 */
#include "chips/animation_assistant.h"

#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(AnimationAssistant)

thread_local engine::SceneLocal<engine::Ref<AnimationAssistant>> AnimationAssistant::main;

void AnimationAssistant::Awake() {
    main = this;
}

void AnimationAssistant::Explode(engine::Vector3 center, float radius, float force) {
    if (!(radius > 0)) return;  // a wave without reach pushes nothing
    for (Chip* chip : scene()->FindObjectsOfType<Chip>()) {
        engine::Vector3 away = chip->transform()->position() - center;
        float d = away.magnitude();
        if (d > radius) continue;
        float falloff = (radius - d) / radius;
        // `away` keeps its length, so the push peaks at a third of the radius: with radius 3 and
        // force 1, 0.44 at distance 1, 0.22 at 2.
        chip->impulse += away * force * falloff * falloff;
    }
}
