#include "board/slot.h"

#include <cmath>

#include "blockers/iblock.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "session/session_state.h"

using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(Slot)

thread_local SlotRegistry Slot::all;
thread_local engine::Ref<engine::GameObject> Slot::folder;
std::function<void(int, engine::Transform*, int)> Slot::onScoreBubble;

// --- registry ------------------------------------------------------------------------------

Slot* SlotRegistry::Find(int2 coord) const {
    auto it = index_.find(coord);
    return it == index_.end() ? nullptr : entries_[it->second].second.get();
}

void SlotRegistry::Set(int2 coord, Slot* slot) {
    auto it = index_.find(coord);
    if (it != index_.end()) {
        entries_[it->second].second = slot;
        return;
    }
    index_.emplace(coord, entries_.size());
    entries_.emplace_back(coord, slot);
}

void SlotRegistry::clear() {
    entries_.clear();
    index_.clear();
}

// --- slot ----------------------------------------------------------------------------------

void Slot::Awake() {
    if (!slotGravity) slotGravity = GetComponent<SlotGravity>();
    if (!slotTeleport) slotTeleport = GetComponent<SlotTeleport>();
    if (slotGravity && !slotGravity->slot) slotGravity->slot = this;
}

void Slot::Initialize() {
    if (auto* scene = engine::Scene::current())
        for (Slot* slot : scene->FindObjectsOfType<Slot>())
            if (!all.contains(slot->coord)) all.Set(slot->coord, slot);

    for (auto& [coord, ref] : all) {
        Slot* slot = ref.get();
        if (!slot) continue;
        slot->nearSlot.clear();
        slot->wallMask.clear();
        for (Side side : Utils::allSides)
            slot->nearSlot.Add(side, GetSlot(coord + side));
        slot->nearSlot.Add(Side::Null, nullptr);
        for (Side side : Utils::straightSides)
            slot->wallMask.Add(side, false);
    }

    for (auto& [coord, ref] : all) {
        Slot* slot = ref.get();
        if (!slot) continue;
        if (slot->slotGravity) {
            Side g = slot->slotGravity->gravityDirection;
            Slot* below = (*slot)[g];
            if (below && below->slotGravity)
                below->slotGravity->fallingDirection = Utils::MirrorSide(g);
        }
        if (slot->slotTeleport) slot->slotTeleport->Initialize();
    }
}

Chip* Slot::chip() const {
    return chip_.get();
}

void Slot::SetChip(Chip* value) {
    if (!value) {
        if (Chip* old = chip_.get()) old->slot.Reset();
        chip_.Reset();
        return;
    }
    if (Chip* old = chip_.get()) old->slot.Reset();
    chip_ = value;
    value->transform()->SetParent(transform(), true);
    if (Slot* previous = value->slot.get(); previous && previous != this)
        previous->SetChip(nullptr);
    value->slot = this;
}

void Slot::TradeChips(Slot* a, Slot* b) {
    if (!a || !b || a == b) return;
    std::swap(a->chip_, b->chip_);
    if (Chip* c = a->chip_.get()) c->slot = a;
    if (Chip* c = b->chip_.get()) c->slot = b;
}

void Slot::Unlink(Side side) {
    if (Slot* neighbour = (*this)[side])
        if (neighbour->nearSlot.contains(Utils::MirrorSide(side)))
            neighbour->nearSlot[Utils::MirrorSide(side)].Reset();
    nearSlot[side].Reset();
}

void Slot::SetWall(Side side) {
    wallMask[side] = true;
    for (Side s : Utils::straightSides)
        if (wallMask[s] && (*this)[s]) Unlink(s);
    for (Side d : Utils::slantedSides)
        if (wallMask[Utils::SideHorizontal(d)] && wallMask[Utils::SideVertical(d)] && (*this)[d])
            Unlink(d);
}

void Slot::SetScore(float s) {
    int points = engine::Mathf::RoundToInt(static_cast<double>(SessionAssistant::scoreC * s));
    if (SessionAssistant* session = SessionAssistant::main.get()) session->score += points;
    if (onScoreBubble) onScoreBubble(points, transform(), -1);
}

bool Slot::GetShadow() const {
    return slotGravity && slotGravity->shadow;
}

bool Slot::GetChipShadow() const {
    constexpr int kLongestFeed = 40;
    if (!slotGravity) return false;
    Side d = slotGravity->fallingDirection;
    Slot* n = (*this)[d];
    for (int i = 0; i < kLongestFeed; ++i) {
        if (!n) return false;
        if (n->block) return false;
        if (!n->slotGravity) return false;
        if (n->chip() && n->slotGravity->gravityDirection == d) return true;
        d = n->slotGravity->fallingDirection;
        n = (*n)[d];
    }
    return false;
}
