/*
 * Runs a bomb's own detonation and its mixes as waves that move outward one cell per step. A wave
 * walks its path twice: Freez marks the chips busy and collects them, then Crush strikes the same
 * cells after a short wait. Release must follow with the same list, or chips that were held but
 * not destroyed would stay busy. The detonation and CrossMixRoutine go on until all their arms
 * have left the level, while CrossSimpleMixRoutine covers a fixed distance. LineMix starts no wave
 * itself: it changes `sides` and goes through the ordinary destruction.
 */
#include "chips/cross_bomb.h"

#include <algorithm>
#include <cmath>

#include "blockers/branch.h"
#include "blockers/crush.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "level/level_profile.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Vector3;
using Tamsel::Utils::Utils;
using namespace special_chip;

DEWDROP_COMPONENT(CrossBomb)

namespace {

// How far the arms reach that do not stop at the board's edge (the area a bomb is rated by,
// and the three-lane mix); past the edge there is simply no cell.
constexpr int kLongArm = 11;

// A shock wave from the centre of a cell.
void Wave(int2 coord) {
    if (Slot* cell = Slot::GetSlot(coord)) Explode(cell->transform()->position(), 3, 20);
}

// Chips held for a wave that the wave did not take (a hit that only struck a blocker) are let
// go, so that they do not keep the board from settling.
void Release(const ChipList& held) {
    for (const auto& ref : held)
        if (Chip* c = ref.get(); c && !c->destroying) c->SetBusy(false);
}

bool Has(const std::vector<Side>& sides, Side side) {
    return std::find(sides.begin(), sides.end(), side) != sides.end();
}

// Removes the pictures named after the directions the bomb has no arm in.
void RemoveMissingArms(engine::GameObject* root, const std::vector<Side>& sides,
                       const std::string& prefix) {
    if (!root) return;
    // Only the four straight directions have pictures here. With arms Left and Right and the
    // prefix "Side", the children "SideTop" and "SideBottom" go, if the object has them.
    for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        if (Has(sides, side)) continue;
        if (engine::Transform* piece =
                root->transform()->Find(prefix + Tamsel::Utils::SideName(side)))
            engine::Destroy(piece->gameObject());
    }
}

}  // namespace

void CrossBomb::Awake() {
    _chip = GetComponent<Chip>();
    birth = EventCount();
    Shot("CreateCrossBomb");
    RegisterMix(*this, "CrossSimpleMix", [this](Chip* secondary) { CrossSimpleMix(secondary); });
    RegisterMix(*this, "CrossMix", [this](Chip* secondary) { CrossMix(secondary); });
    RegisterMix(*this, "LineMix", [this](Chip* secondary) { LineMix(secondary); });
}

Chip* CrossBomb::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

int32_t CrossBomb::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    // The row and the column share the bomb's own cell, hence the minus one: a level of 9 by 9
    // gives 17.
    return level ? level->width + level->height - 1 : 0;
}

ChipList& CrossBomb::GetDangeredChips(ChipList& stack) {
    Chip* self = chip();
    Slot* here = self ? self->slot.get() : nullptr;
    if (!here) return stack;
    if (!Listed(stack, self)) stack.emplace_back(self);
    // The search goes by distance, with all arms at one distance before the next, so nearer chips
    // enter the list first. Each chip adds its own reach too, which is how chains count.
    for (int path = 1; path <= kLongArm; ++path)
        for (Side side : sides)
            if (Slot* s = Slot::GetSlot(here->coord + Utils::SideOffset(side) * path);
                s && s->chip())
                s->chip()->GetDangeredChips(stack);
    return stack;
}

bool CrossBomb::Crush(int2 coord, const std::string& jamType) {
    BlockCrush(coord, false, true);
    JellyCrush(coord);
    if (Slot* cell = Slot::GetSlot(coord)) {
        LayJam(cell, jamType);
        if (Chip* victim = cell->chip()) {
            victim->SetScore(0.3f);
            // The jam type is handed over before the chip goes off, because a bomb struck here
            // reads its own jamType when it lays jam along its arms.
            victim->jamType = jamType;
            victim->DestroyChip();
            Explode(cell->transform()->position(), 3, 20);
        }
    }
    return InsideLevel(coord);
}

bool CrossBomb::Freez(int2 coord, ChipList* held) {
    // A chip that is already busy is passed over, so Release never clears a busy mark set
    // elsewhere, and a cell visited twice by overlapping lanes is listed once.
    if (Slot* cell = Slot::GetSlot(coord))
        if (Chip* c = cell->chip();
            c && !c->busy() && c->destroyable && !dynamic_cast<Branch*>(cell->block.get())) {
            c->SetBusy(true);
            if (held) held->emplace_back(c);
        }
    return InsideLevel(coord);
}

Routine CrossBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Not in the event that made it: the hit is cancelled and the bomb stays.
    if (StaysAtBirth(*c, birth)) co_return;
    c->SetBusy(true);
    engine::Transform* t = transform();
    // The bomb glides to its cell's centre before going off. With an offset of 0.5 and frames of
    // 0.02 s it moves 0.2 per frame: 0.3, 0.1, then 0. Losing the cell also ends the glide.
    while (c->slot && t->localPosition != Vector3::zero()) {
        t->localPosition =
            Vector3::MoveTowards(t->localPosition, Vector3::zero(), 10 * engine::Time::deltaTime);
        if (t->localPosition == Vector3::zero()) break;
        co_await NextFrame();
    }

    RemoveMissingArms(gameObject(), sides, "Side");
    c->Play("Destroying");
    Shot("CrossBombCrush");

    Slot* here = c->slot.get();
    if (!here) co_return;  // the board went under the bomb
    // The coordinate is kept because ParentRemove takes the chip out of its cell, and both passes
    // still measure from here.
    const int2 centre = here->coord;
    c->ParentRemove();
    BlockCrush(centre, false, false);
    JellyCrush(centre);

    // Every arm holds its cells first, so nothing falls into the wave's way.
    ChipList held;
    // The loop ends only when every arm is outside. For a Left and Right bomb at x = 2 in a level
    // 9 wide, Left is out from step 3 but Right stays inside until step 6, so step 7 ends it. The
    // |= still calls Freez for each arm once `inside` is true; a short-circuiting || would skip
    // arms.
    for (int path = 1;; ++path) {
        bool inside = false;
        for (Side side : sides)
            inside |= Freez(centre + Utils::SideOffset(side) * path, &held);
        if (!inside) break;
    }

    co_await Seconds(0.02f);
    for (int path = 1;; ++path) {
        bool inside = false;
        for (Side side : sides)
            inside |= Crush(centre + Utils::SideOffset(side) * path, c->jamType);
        if (!inside) break;
        co_await Seconds(0.02f);
    }
    co_await Seconds(0.1f);

    Release(held);
    c->SetBusy(false);
    // The busy mark is already gone, so the rest of the clip does not keep the board from
    // settling; the object stays until the clip ends.
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}

void CrossBomb::LineMix(Chip*) {
    // The arms must be replaced before DestroyChip, since Destroying reads `sides` for both the
    // pictures and the wave.
    sides.assign(Utils::straightSides.begin(), Utils::straightSides.end());
    if (Chip* c = chip()) c->DestroyChip();
}

void CrossBomb::CrossMix(Chip*) {
    if (chip()) StartRoutine(CrossMixRoutine());
}

Routine CrossBomb::CrossMixRoutine() {
    // Not checked for null, because CrossMix starts the routine only when the chip exists.
    Chip* c = chip();
    Slot* here = c->slot.get();
    if (!here) co_return;
    const int2 centre = here->coord;

    HoldForMix(*c);

    StartEffect("CrossMixEffect", transform()->position());
    Shot("CrossBombCrush");
    c->Minimize();

    BlockCrush(centre, false, false);
    JellyCrush(centre);

    ChipList held;
    for (int path = 1;; ++path) {
        bool inside = false;
        for (Side side : Utils::allSides)
            inside |= Freez(centre + Utils::SideOffset(side) * path, &held);
        if (!inside) break;
    }

    // A cell without jam leaves the bomb's own jam type in force for the wave.
    if (std::string jam = CellJam(here); !jam.empty()) c->jamType = jam;
    co_await Seconds(0.05f);

    for (int path = 1;; ++path) {
        bool inside = false;
        for (Side side : Utils::allSides)
            inside |= Crush(centre + Utils::SideOffset(side) * path, c->jamType);
        if (!inside) break;
        co_await Seconds(0.05f);
    }
    c->ParentRemove();
    co_await Seconds(0.1f);
    Release(held);
    c->SetBusy(false);
    c->HideChip(false);
}

void CrossBomb::CrossSimpleMix(Chip*) {
    if (chip()) StartRoutine(CrossSimpleMixRoutine());
}

Routine CrossBomb::CrossSimpleMixRoutine() {
    Chip* c = chip();
    Slot* here = c->slot.get();
    if (!here) co_return;
    const int2 centre = here->coord;

    HoldForMix(*c);
    c->jamType = CellJam(here);

    engine::GameObject* effect = StartEffect("SimpleCrossMixEffect", transform()->position());
    Shot("CrossBombCrush");
    // The arms are copied so that the routine keeps the same directions across its waits, even if
    // `sides` changes meanwhile.
    const std::vector<Side> arms = sides;
    RemoveMissingArms(effect, arms, "Wave");

    c->Minimize();
    co_await Seconds(0.1f);

    JellyCrush(centre);
    BlockCrush(centre, false, false);

    // Each arm is three lanes wide: the arm's own line and the two lines beside it.
    auto lanes = [](int2 p, Side d) {
        // Turning by two places gives the directions across the arm: for Right at p = (7, 4) the
        // lanes are (7, 4), (7, 5) and (7, 3).
        return std::array<int2, 3>{p, p + Utils::SideOffset(Utils::RotateSide(d, 2)),
                                   p + Utils::SideOffset(Utils::RotateSide(d, -2))};
    };
    ChipList held;
    // Step 0 is included to hold the cells beside the centre, which the first ring below strikes
    // although no arm passes through them.
    for (int path = 0; path <= kLongArm; ++path)
        for (Side d : arms)
            for (int2 lane : lanes(centre + Utils::SideOffset(d) * path, d))
                Freez(lane, &held);

    for (Side side : Utils::allSides)
        Crush(centre + Utils::SideOffset(side), c->jamType);
    Wave(centre);
    co_await Seconds(0.05f);

    // Starts at 2 because the three lanes at step 1 lie within the ring around the centre that has
    // just been struck.
    for (int path = 2; path <= kLongArm; ++path) {
        for (Side d : arms) {
            const int2 p = centre + Utils::SideOffset(d) * path;
            for (int2 lane : lanes(p, d))
                Crush(lane, c->jamType);
            Wave(p);
        }
        co_await Seconds(0.05f);
    }

    Release(held);
    c->SetBusy(false);
    c->HideChip(false);
}
