/*
 * Keeps the cells of a board findable by coordinate, linked to their neighbours and in step with
 * the chips they hold. Initialize must run once the cells exist and before SetWall, since it
 * rebuilds the links and clears the wall marks. Chips then move through SetChip, or through
 * TradeChips for trial swaps; both go through PutChip, which keeps the shared count of empty cells
 * right.
 */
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

thread_local engine::SceneLocal<SlotRegistry> Slot::all;
thread_local engine::SceneLocal<int> Slot::emptyCells_ = 0;
thread_local engine::SceneLocal<engine::Ref<engine::GameObject>> Slot::folder;
thread_local engine::SceneLocal<std::function<void(int, engine::Transform*, int)>>
    Slot::onScoreBubble;

// --- registry ------------------------------------------------------------------------------

long SlotRegistry::Position(int2 coord) const {
    // Window cells hold the entry index plus one, so the zeros that fill a new window come out as
    // -1. Coordinate (0, 0) sits in window cell 8 * 32 + 8 = 264, and a 1 stored there means entry
    // 0.
    if (InWindow(coord)) {
        if (window_.empty()) return -1;
        return static_cast<long>(window_[WindowCell(coord)]) - 1;
    }
    auto it = index_.find(coord);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
}

Slot* SlotRegistry::Find(int2 coord) const {
    long at = Position(coord);
    return at < 0 ? nullptr : entries_[static_cast<size_t>(at)].second.get();
}

void SlotRegistry::Set(int2 coord, Slot* slot) {
    if (long at = Position(coord); at >= 0) {
        entries_[static_cast<size_t>(at)].second = slot;
        return;
    }
    // The position is stored before the entry is appended, while the list's size is still the new
    // entry's index. Entries are never removed singly, so stored positions hold until clear.
    if (InWindow(coord)) {
        if (window_.empty()) window_.assign(static_cast<size_t>(kWindowSize * kWindowSize), 0);
        window_[WindowCell(coord)] = static_cast<int32_t>(entries_.size() + 1);
    } else {
        index_.emplace(coord, entries_.size());
    }
    entries_.emplace_back(coord, slot);
}

void SlotRegistry::clear() {
    entries_.clear();
    window_.clear();
    index_.clear();
}

// --- slot ----------------------------------------------------------------------------------

void Slot::Awake() {
    if (!slotGravity) slotGravity = GetComponent<SlotGravity>();
    if (!slotTeleport) slotTeleport = GetComponent<SlotTeleport>();
    if (slotGravity && !slotGravity->slot) slotGravity->slot = this;
    counted_.on = true;
    if (!chip_) ++emptyCells_;
}

void Slot::OnDestroy() {
    // A destroyed cell reads as absent at once, so it is no longer a place to slide to.
    if (counted_.on && !chip_) --emptyCells_;
    // With the mark off, neither the destructor nor a later PutChip can count this cell again.
    counted_.on = false;
}

Slot::~Slot() {
    // A cell whose memory goes without its destruction having been told.
    if (counted_.on && !chip_) --emptyCells_;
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
        // A lookup asserts that its direction has an entry, and a cell that nothing feeds looks up
        // Null, so Null gets an entry holding no slot.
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
            // Gravity Bottom here gives the cell below a feeder at Top; if two cells fall into
            // one, the later registered wins.
            if (below && below->slotGravity)
                below->slotGravity->fallingDirection = Utils::MirrorSide(g);
        }
        if (slot->slotTeleport) slot->slotTeleport->Initialize();
    }
}

void Slot::SetChip(Chip* value) {
    if (!value) {
        if (chip_) chip_->slot.Reset();
        PutChip(nullptr);
        return;
    }
    if (chip_) chip_->slot.Reset();
    PutChip(value);
    value->transform()->SetParent(transform(), true);
    if (Slot* previous = value->slot.get(); previous && previous != this)
        previous->SetChip(nullptr);
    // Written last, because emptying the previous cell resets the chip's link. It also restores
    // the link when the chip was already in this cell.
    value->slot = this;
}

void Slot::TradeChips(Slot* a, Slot* b) {
    if (!a || !b || a == b) return;
    Chip* ca = a->chip_;
    Chip* cb = b->chip_;
    a->PutChip(cb);
    b->PutChip(ca);
    // Two chips that point back at their cells trade those links as they are (no new
    // handles: move search trades hundreds of times).
    if (ca && cb && ca->slot.get() == a && cb->slot.get() == b) {
        std::swap(ca->slot, cb->slot);
        return;
    }
    if (Chip* c = a->chip_) c->slot = a;
    if (Chip* c = b->chip_) c->slot = b;
}

void Slot::Unlink(Side side) {
    if (Slot* neighbour = (*this)[side])
        if (neighbour->nearSlot.contains(Utils::MirrorSide(side)))
            neighbour->nearSlot[Utils::MirrorSide(side)].Reset();
    // The entry stays but names no slot, so later lookups give none instead of failing the
    // assertion.
    nearSlot[side].Reset();
}

void Slot::SetWall(Side side) {
    wallMask[side] = true;
    for (Side s : Utils::straightSides)
        if (wallMask[s] && (*this)[s]) Unlink(s);
    // A diagonal closes only when both straight sides next to it are walled: walls above and to
    // the left cut the upper-left link, either one alone leaves it.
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
    // Cells that feed each other in a ring would keep the walk going for ever, so it gives up
    // after 40 cells.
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
