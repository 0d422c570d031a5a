/*
 * Plays out the end of a plain chip: a short busy pause, release of the cell, a flight to the goal
 * counter if the colour is still wanted, then the clip and the removal of the object. Destroying
 * awaits FlyTo, so the clip starts only once the chip has arrived.
 */
#include "chips/simple_chip.h"

#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "session/session_state.h"

using engine::NextFrame;
using engine::Routine;
using engine::Vector3;

DEWDROP_COMPONENT(SimpleChip)

namespace {
void Shot(const std::string& name) {
    if (Chip::onSoundShot) Chip::onSoundShot(name);
}
}  // namespace

Chip* SimpleChip::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

ChipList& SimpleChip::GetDangeredChips(ChipList& stack) {
    stack.emplace_back(chip());
    return stack;
}

Routine SimpleChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->SetBusy(true);
    Shot("ChipCrush");
    co_await engine::Seconds(0.1f);

    // The cell is free from here on, so gravity refills it while the effect plays.
    c->ParentRemove();
    c->SetBusy(false);

    SessionAssistant* session = SessionAssistant::main.get();
    // The colour test comes first because the id then serves as an index; an uncoloured chip must
    // not get that far.
    if (c->IsColored() && session && session->countOfEachTargetCount[c->id] > 0)
        if (engine::GameObject* target = scene()->Find("ColorTargetItem" + Chip::chipTypes[c->id]))
            co_await FlyTo(target);

    c->Play("Destroying");
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}

Routine SimpleChip::FlyTo(engine::Ref<engine::GameObject> target) {
    // Above the interface for the whole flight.
    for (auto* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        sprite->sortingLayerName = "UI";
        sprite->sortingOrder = 10;
    }
    // Progress per second, so a flight lasts from 1 second at 1.0 down to about 0.56 at 1.8.
    float speed = engine::Random::Range(1.0f, 1.8f);
    float t = 0;
    Vector3 start = transform()->position();
    Vector3 end = target->transform()->position();
    while (t < 1) {
        float eased = Tamsel::Utils::EasingFunctions::easeInOutQuad(t);
        transform()->SetPosition(start + (end - start) * eased);
        t += speed * engine::Time::unscaledDeltaTime;
        co_await NextFrame();
    }
    // The end point was read once at the start, so this last step puts the chip where the counter
    // is now. The counter may have been destroyed during the flight, hence the check.
    if (target) transform()->SetPosition(target->transform()->position());
}
