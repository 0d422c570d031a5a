#include "chips/sugar_chip.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "session/session_state.h"

using engine::NextFrame;
using engine::Random;
using engine::Routine;
using engine::Vector3;

DEWDROP_COMPONENT(SugarChip)

thread_local engine::SceneLocal<int32_t> SugarChip::live_count = 0;

namespace {
void Shot(const std::string& name) {
    if (Chip::onSoundShot) Chip::onSoundShot(name);
}

// Below this height the drop has left every view of the board.
constexpr float kGoneBelow = -10;
}  // namespace

Chip* SugarChip::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

void SugarChip::SetLive(bool value) {
    if (_live == value) return;
    _live = value;
    live_count += value ? 1 : -1;
}

ChipList& SugarChip::GetDangeredChips(ChipList& stack) {
    stack.emplace_back(chip());
    return stack;
}

void SugarChip::Awake() {
    _chip = GetComponent<Chip>();
    SetLive(true);
    // Nothing on the board may destroy a drop; only its collection makes it destroyable.
    if (Chip* c = chip()) c->destroyable = false;
    Shot("SugarCreate");
}

void SugarChip::OnDestroy() {
    SetLive(false);
}

// Whether the board was settled when the frame's first collection check ran. A collected
// drop holds the board while it jumps off, and that must not keep another drop resting in
// an exit on the same frame from being collected too.
static bool BoardSettledThisFrame(SessionAssistant* session) {
    thread_local int64_t frame = -1;
    thread_local bool settled = false;
    if (frame != engine::Time::frameCount) {
        frame = engine::Time::frameCount;
        settled = session->CanIWait();
    }
    return settled;
}

void SugarChip::LateUpdate() {
    Chip* c = chip();
    if (!c || c->destroying) return;
    Slot* s = c->slot.get();
    if (!s) return;
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !BoardSettledThisFrame(session)) return;
    if (!s->sugarDropSlot) return;
    if (!(c->transform()->localPosition == Vector3::zero())) return;

    c->destroyable = true;
    c->DestroyChip();
    if (c->destroying) {
        session->targetSugarDropsCount += 1;
        return;
    }
    // A blocker in the exit cell took the hit instead: the drop stays, uncollected and
    // safe as before, and is collected once the cell is free.
    c->destroyable = false;
}

Routine SugarChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->SetBusy(true);
    Shot("SugarCrush");
    co_await engine::Seconds(0.2f);

    c->SetBusy(false);
    c->ParentRemove();
    float fall = 0;
    Vector3 drift = Vector3(Random::Range(-3.0f, 3.0f), Random::Range(1.0f, 5.0f), 0) + c->impulse;
    c->impulse = Vector3::zero();
    for (auto* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
        sprite->sortingLayerName = "UI";
    float spin = Random::Range(-30.0f, 30.0f);
    float growth = Random::Range(0.2f, 0.8f);

    engine::Transform* t = transform();
    while (true) {
        if (t->position().y <= kGoneBelow) {
            engine::Destroy(gameObject());
            co_return;
        }
        float dt = engine::Time::deltaTime;
        float k = t->localScale.x;
        fall = std::min(fall + 20 * dt, 40.0f);
        Vector3 p = t->position() + drift * dt * k - Vector3(0, 1, 0) * dt * fall * k;
        t->SetPosition(p);
        t->localRotation += spin * dt;
        t->localScale += Vector3::one() * growth * dt;
        co_await NextFrame();
    }
}
