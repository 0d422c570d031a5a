/*
 * Runs an obstacle that goes after one accepted hit and spreads to neighbouring cells. Initialize
 * registers a weed in the scene's list, Grow reads that list to find free cells and pays off seed
 * with new weeds, and OnDestroy takes the weed out again. An accepted hit notes the session's
 * swapEvent in lastWeedCrush, and the routine it starts plays the animation before leaving the
 * cell.
 */
#include "blockers/weed.h"

#include <algorithm>

#include "blockers/blocker_effects.h"
#include "board/slot.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "session/session_state.h"

using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(Weed)

thread_local engine::SceneLocal<std::vector<engine::Ref<Weed>>> Weed::all;
thread_local engine::SceneLocal<int32_t> Weed::seed = 0;
thread_local engine::SceneLocal<int32_t> Weed::lastWeedCrush = 0;

size_t Weed::Count() {
    std::erase_if(all, [](const engine::Ref<Weed>& w) { return !w; });
    return all.size();
}

void Weed::Awake() {
    anim = GetComponent<engine::Animation>();
}

void Weed::Initialize() {
    eventCountBorn = CurrentEvent();
    // A repeated call must not list the same weed twice, or Grow would count its neighbours
    // double.
    if (std::none_of(all.begin(), all.end(), [this](auto& w) { return w.get() == this; }))
        all.emplace_back(this);
}

void Weed::OnDestroy() {
    std::erase_if(all, [this](const engine::Ref<Weed>& w) { return !w || w.get() == this; });
}

void Weed::BlockCrush(bool force) {
    if (!TakeHit(force)) return;
    if (SessionAssistant* session = SessionAssistant::main.get())
        lastWeedCrush = session->swapEvent;
    if (Slot* s = slot.get()) s->SetScore(1);
    StartRoutine(DestroyRoutine());
}

engine::Routine Weed::DestroyRoutine() {
    destroying = true;
    LeaveEffect(crush_effect, transform()->position());
    BlockerShot("WeedCrush");
    if (anim) anim->Play("JellyDestroy");
    while (anim && anim->IsPlaying("JellyDestroy"))
        co_await engine::NextFrame();
    LeaveSlot();
    engine::Destroy(gameObject());
}

void Weed::Grow() {
    // A cell beside two weeds is listed twice, which doubles its chance.
    std::vector<Slot*> candidates;
    for (auto& ref : all) {
        Weed* weed = ref.get();
        Slot* here = weed ? weed->slot.get() : nullptr;
        if (!here) continue;
        for (Side side : Utils::straightSides) {
            Slot* n = (*here)[side];
            if (!n || n->block) continue;
            // Other chips do not rule a cell out, because they are hidden once the weed moves in.
            if (Chip* c = n->chip(); c && c->chipType == "Sugar") continue;
            candidates.push_back(n);
        }
    }

    ContentAssistant* content = ContentAssistant::main.get();
    // With seed at 3 and two free cells, two weeds grow and seed stays at 1. The candidates are
    // gathered beforehand, so a new weed does not spread within the same call.
    while (seed >= 1 && !candidates.empty() && content) {
        Slot* cell = Utils::GetRandom(candidates);
        // Removes every entry of the cell, so one that was listed twice cannot receive a second
        // weed.
        std::erase(candidates, cell);
        engine::GameObject* o = content->GetItem("Weed");
        Weed* weed = o ? o->GetComponent<Weed>() : nullptr;
        if (!weed) {
            // Leaving here skips the decrement of seed, so the growth is still owed.
            if (o) engine::Destroy(o);
            return;
        }
        if (Chip* c = cell->chip()) c->HideChip(false);
        o->transform()->SetParent(cell->transform(), false);
        o->transform()->localPosition = engine::Vector3::zero();
        o->name = "New_Weed";
        cell->block = weed;
        weed->slot = cell;
        BlockerShot("WeedCreate");
        weed->Initialize();
        --seed;
    }
}
