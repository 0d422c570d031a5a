/*
 * Sets up a particle emitter's drawing order and parent, then destroys the object on a timer.
 */
#include "chips/particle_effect.h"

#include "engine/component_registry.h"
#include "engine/scene.h"

DEWDROP_COMPONENT(ParticleEffect)

void ParticleEffect::Start() {
    ps = GetComponent<engine::ParticleSystem>();
    if (ps) {
        ps->sortingLayerName = sortingLayer;
        ps->sortingOrder = sortingOrder;
    }
    if (killAfterLifetime) StartRoutine(Kill());
    // A free-standing effect moves with the board.
    if (!transform()->parent())
        if (engine::GameObject* slots = scene()->Find("Slots"))
            transform()->SetParent(slots->transform(), true);
}

engine::Routine ParticleEffect::Kill() {
    // Reads ps, so Start must look it up first: duration 2 and startLifetime 1.5 wait 3.5 seconds,
    // no emitter 0.
    float lifetime = ps ? ps->duration + ps->startLifetime : 0;
    co_await engine::Seconds(lifetime);
    engine::Destroy(gameObject());
}
