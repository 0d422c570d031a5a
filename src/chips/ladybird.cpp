#include "chips/ladybird.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "blockers/block.h"
#include "blockers/crush.h"
#include "blockers/iblock.h"
#include "blockers/jam.h"
#include "board/content_assistant.h"
#include "board/field_assistant.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "level/level_profile.h"

using engine::NextFrame;
using engine::Random;
using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::Vector3;
using Tamsel::Utils::EasingFunctions;
using Tamsel::Utils::Utils;
using namespace special_chip;

DEWDROP_COMPONENT(Ladybird)

thread_local engine::SceneLocal<std::vector<Ref<Slot>>> Ladybird::targetStack;

namespace {

constexpr float kPi = 3.14159265358979f;

bool Claimed(const Slot* slot) {
    for (const Ref<Slot>& s : Ladybird::targetStack)
        if (s.get() == slot) return true;
    return false;
}

// The angle in degrees between two directions; 0 when either has no length.
float AngleBetween(Vector3 a, Vector3 b) {
    float lengths = a.magnitude() * b.magnitude();
    if (lengths < 1e-12f) return 0;
    float cosine = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / kPi;
}

engine::GameObject* FindDescendant(engine::GameObject* root, const std::string& name) {
    for (engine::Transform* child : root->transform()->children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (engine::GameObject* found = FindDescendant(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// A plain block that the level's block goal counts (not a branch or weed).
bool HoldsPlainBlock(const Slot* slot) {
    return slot->block && dynamic_cast<const Block*>(slot->block.get());
}

}  // namespace

// --- what a ladybird is ----------------------------------------------------------------------

void Ladybird::Awake() {
    _chip = GetComponent<Chip>();
    birth = EventCount();
    Shot("LadybirdCreate");
    RegisterMessage("LadybirdsMix", [this](const std::any& arg) {
        Chip* partner = nullptr;
        if (auto* p = std::any_cast<Chip*>(&arg))
            partner = *p;
        else if (auto* r = std::any_cast<Ref<Chip>>(&arg))
            partner = r->get();
        LadybirdsMix(partner);
    });
}

void Ladybird::OnDestroy() {
    // A ladybird that goes before it lands must not keep its cell from other ladybirds.
    ReleaseTarget();
}

Chip* Ladybird::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

ChipList& Ladybird::GetDangeredChips(ChipList& stack) {
    Chip* own = chip();
    if (Listed(stack, own)) return stack;
    stack.emplace_back(own);
    return stack;
}

void Ladybird::ReleaseTarget() {
    Slot* mine = target.get();
    auto& stack = targetStack;
    bool released = false;
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&](const Ref<Slot>& s) {
                                   // Cells of a board that is gone go too.
                                   if (!s) return true;
                                   if (released || s.get() != mine) return false;
                                   released = true;
                                   return true;
                               }),
                stack.end());
}

// --- choosing a target -----------------------------------------------------------------------

Slot* Ladybird::FindTarget() {
    Chip* own = chip();
    Slot* ownSlot = own ? own->slot.get() : nullptr;
    FieldTarget goal = LevelProfile::main ? LevelProfile::main->target : FieldTarget::None;
    Slot* result = nullptr;

    if (goal == FieldTarget::Block) {
        // Block levels: straight for a crate no other ladybird is after.
        std::vector<Slot*> blocks;
        for (const auto& [coord, ref] : Slot::all)
            if (Slot* s = ref.get(); s && HoldsPlainBlock(s) && !Claimed(s)) blocks.push_back(s);
        result = Utils::GetRandom(blocks);
    } else {
        // Any other goal: the chips whose going off would do the most for it.
        std::vector<Chip*> best;
        int32_t bestPotencial = INT32_MIN;
        for (Chip* c : scene()->FindObjectsOfType<Chip>()) {
            if (c->busy() || c->chipType == "Ladybird" || !c->destroyable || c->destroying)
                continue;
            Slot* s = c->slot.get();
            if (!s || Claimed(s)) continue;
            int32_t p = c->GetPotencial();
            if (p > bestPotencial) {
                best.clear();
                bestPotencial = p;
            }
            if (p == bestPotencial) best.push_back(c);
        }
        // A ladybird carrying jam prefers cells it would newly cover.
        if (own && !own->jamType.empty())
            std::erase_if(best, [&](Chip* c) { return CellJam(c->slot.get()) == own->jamType; });
        if (Chip* picked = Utils::GetRandom(best)) result = picked->slot.get();
    }

    if (!result) {
        // Nothing suits the goal: any other occupied cell will do.
        std::vector<Slot*> occupied;
        for (const auto& [coord, ref] : Slot::all)
            if (Slot* s = ref.get(); s && s != ownSlot && s->chip() && !Claimed(s))
                occupied.push_back(s);
        result = Utils::GetRandom(occupied);
    }

    if (result) targetStack.emplace_back(result);
    return result;
}

// --- the flight ------------------------------------------------------------------------------

Routine Ladybird::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Set off in the very event that made it (the match that created it), it stays.
    if (StaysAtBirth(*c, birth)) co_return;

    // Take off: nothing falls anywhere while a ladybird is in the air.
    c->SetBusy(true);
    c->SetGravity(false);
    c->Play("Flying");
    Shot("LadybirdCreate");
    for (auto* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->sortingLayerName = "Foreground";

    if (Slot* s = c->slot.get()) {
        BlockCrush(s->coord, false, false);
        JellyCrush(s->coord);
    }
    c->ParentRemove();

    Vector3 start = c->transform()->position();
    if (!target) target = FindTarget();
    // With no cell left to choose the ladybird simply lands where it is.
    if (target) co_await Flight(start);

    if (target) {
        RaiseEvent();
        if (!seed.empty()) co_await Plant();
        if (Slot* goal = target.get()) Crush(goal->coord);
    }

    c->SetBusy(false);
    c->SetGravity(true);
    Shot("LadybirdCrush");
    RaiseEvent();
    ReleaseTarget();
    co_await engine::Seconds(0.1f);

    c->Play("Destroying");
    Explode(transform()->position(), 5, 7);
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}

Routine Ladybird::Flight(Vector3 start) {
    Vector3 last = transform()->position();
    Vector3 end = target->transform()->position();
    // 3 to 4 units a second; a target right under the ladybird is reached in one frame.
    float distance = std::max(Vector3::Distance(start, end), 1e-3f);
    float speed = Random::Range(3.0f, 4.0f) / distance;

    // The flight bends to one side or the other by a fifth to two fifths of its length.
    Vector3 along = (end - start).normalized();
    Vector3 arc = Vector3(-along.y, along.x, 0) * distance * Random::Range(0.2f, 0.4f);
    if (Random::value() > 0.5f) arc = -arc;

    float t = 0;
    while (true) {
        float dt = Time::deltaTime;
        t += dt * speed;
        Slot* goal = target.get();
        if (!goal) co_return;  // the board went away under it
        // The last frame lands exactly on the cell, however far t ran past the end.
        float u = std::min(t, 1.0f);
        Vector3 aim = goal->transform()->position() + arc * std::sin(kPi * u);
        Vector3 position = start + (aim - start) * EasingFunctions::easeInOutQuad(u);
        transform()->SetPosition(position);
        TurnHeading(position - last, dt);
        last = position;
        co_await NextFrame();
        if (t >= 1) co_return;
    }
}

void Ladybird::TurnHeading(Vector3 moved, float dt) {
    engine::GameObject* arrow = directionSprite.get();
    if (!arrow || moved.sqrMagnitude() < 1e-12f) return;
    engine::Transform* t = arrow->transform();
    float r = t->rotation() * kPi / 180.0f;
    Vector3 up(-std::sin(r), std::cos(r), 0);
    Vector3 left(-std::cos(r), -std::sin(r), 0);
    float a1 = AngleBetween(up, moved);
    float a2 = AngleBetween(left, moved);
    // Turns part of the way each frame; never past the heading, even on a long frame.
    float share = std::min(dt * 15, 1.0f);
    t->localRotation += (a2 > 90 ? -a1 : a1) * share;
}

Routine Ladybird::Plant() {
    Slot* goal = target.get();
    FieldAssistant* field = FieldAssistant::main.get();
    if (!goal || !field) co_return;
    // Only where the planted chip can go off at once: never into a blocker's cell, and
    // never over a chip that cannot be destroyed or is already going (a sugar drop, say).
    if (goal->block) co_return;
    if (Chip* there = goal->chip(); there && (!there->destroyable || there->destroying)) co_return;
    Chip* planted = field->AddPowerup(goal->coord, seed);
    if (!planted) co_return;
    planted->SetBusy(true);
    goal->SetChip(planted);
    Ref<Chip> plantedRef(planted);
    co_await NextFrame();
    // A new event, so the planted chip's own guard lets it go off.
    RaiseEvent();
    if (Chip* p = plantedRef.get(); p && !p->destroying)
        // Whatever keeps it from going off now, it must not hold the board busy for good.
        p->SetBusy(false);
}

bool Ladybird::Crush(int2 coord) {
    BlockCrush(coord, false, false);
    JellyCrush(coord);
    if (Slot* s = Slot::GetSlot(coord); s && s->chip()) {
        Chip* hit = s->chip();
        hit->SetScore(3);
        if (Chip* own = chip()) hit->jamType = own->jamType;
        hit->DestroyChip();
        Explode(s->transform()->position(), 3, 7);
    }
    return InsideLevel(coord);
}

// --- the swarm -------------------------------------------------------------------------------

void Ladybird::LadybirdsMix(Chip* secondary) {
    Chip* own = chip();
    if (!own) return;
    // The partner is already vanishing: what the swarm needs of it is taken now.
    std::string partnerType = secondary ? secondary->chipType : "";
    int32_t partnerId = secondary && secondary->IsColored() ? secondary->id : own->id;
    StartRoutine(Swarm(partnerType, partnerId));
}

Routine Ladybird::Swarm(std::string partnerType, int32_t partnerId) {
    Chip* c = chip();
    c->SetBusy(true);
    c->destroyable = false;
    co_await NextFrame();

    if (Slot* s = c->slot.get(); s && s->jam) c->jamType = s->jam->type;

    const int count = partnerType == "Ladybird" ? 6 : 4;
    const int ownId = std::clamp(c->id, 0, 5);
    Vector3 nest = c->slot ? c->slot->transform()->position() : transform()->position();
    std::vector<Ref<Chip>> swarm;
    ContentAssistant* content = ContentAssistant::main.get();
    for (int i = 0; i < count && content; ++i) {
        int colour = Random::value() <= 0.5f ? std::clamp(partnerId, 0, 5) : ownId;
        engine::GameObject* o = content->GetItem("Ladybird" + Chip::chipTypes[colour]);
        Chip* young = o ? o->GetComponent<Chip>() : nullptr;
        Ladybird* kind = o ? o->GetComponent<Ladybird>() : nullptr;
        if (!young || !kind) {
            if (o) engine::Destroy(o);
            continue;
        }
        // Not destroyable yet, so its own motion, which finds no cell, lets it be.
        young->destroyable = false;
        if (Slot::folder) o->transform()->SetParent(Slot::folder->transform(), false);
        o->transform()->SetPosition(nest);
        o->transform()->localScale = Vector3::one();
        if (engine::GameObject* body = FindDescendant(o, "LadybirdBody"))
            body->transform()->localRotation = Random::Range(0.0f, 360.0f);
        young->jamType = c->jamType;
        if (partnerType != "Ladybird") kind->seed = partnerType;
        swarm.emplace_back(young);
    }

    c->Minimize();
    RaiseEvent();

    for (const Ref<Chip>& ref : swarm) {
        // Each hatchling pops up before it takes off; the next does not wait for its flight.
        while (ref && ref->IsPlaying())
            co_await NextFrame();
        Chip* young = ref.get();
        if (!young) continue;
        young->destroyable = true;
        young->jamType = c->jamType;
        young->DestroyChip();
    }

    c->SetBusy(false);
    c->HideChip(false);
}
