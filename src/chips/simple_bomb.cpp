/*
 * Carries out the bomb's two detonations as routines that spread over several frames. A plain hit
 * enters through Destroying, which strikes the ring cell by cell with NeighborMustDie and ends by
 * destroying the bomb's object. A swap arrives as the message registered in Awake, and SimpleMix
 * starts a routine that passes each cell of the diamond to Crush. Both hold the chip busy during
 * the blast and hand its jamType on to the chips they strike.
 */
#include "chips/simple_bomb.h"

#include <cstdlib>

#include "blockers/crush.h"
#include "chips/special_chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "level/level_profile.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using Tamsel::Utils::Utils;
using namespace special_chip;

DEWDROP_COMPONENT(SimpleBomb)

void SimpleBomb::Awake() {
    _chip = GetComponent<Chip>();
    birth = EventCount();
    if (Chip* c = chip()) c->chipType = "SimpleBomb";
    Shot("CreateBomb");
    RegisterMix(*this, "SimpleMix", [this](Chip* secondary) { SimpleMix(secondary); });
}

Chip* SimpleBomb::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip.get();
}

ChipList& SimpleBomb::GetDangeredChips(ChipList& stack) {
    Chip* self = chip();
    if (!Listed(stack, self)) stack.emplace_back(self);
    Slot* here = self ? self->slot.get() : nullptr;
    if (!here) return stack;
    for (Side side : Utils::allSides)
        if (Slot* n = (*here)[side]; n && n->chip()) n->chip()->GetDangeredChips(stack);
    return stack;
}

Routine SimpleBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Not in the event that made it: the hit is cancelled and the bomb stays.
    if (StaysAtBirth(*c, birth)) co_return;
    c->SetBusy(true);
    co_await Seconds(0.1f);

    c->Play("Destroying");
    Shot("BombCrush");
    co_await Seconds(0.05f);

    // The ring is taken by coordinate, so it reaches through walls; a bomb that has lost its
    // cell meanwhile (the board went) blasts nothing.
    Slot* here = c->slot.get();
    if (here) {
        // Copied before the frame wait below, so the ring stays centred on this cell even if the
        // bomb's slot changes meanwhile.
        int2 centre = here->coord;
        JellyCrush(centre);
        Explode(transform()->position(), 5, 10);
        co_await NextFrame();
        for (Side side : Utils::allSides)
            NeighborMustDie(centre + Utils::SideOffset(side));
    }

    co_await Seconds(0.1f);
    c->ParentRemove();
    c->SetBusy(false);
    while (c->IsPlaying("Destroying"))
        co_await NextFrame();
    engine::Destroy(gameObject());
}

void SimpleBomb::NeighborMustDie(int2 coord) {
    Slot* cell = Slot::GetSlot(coord);
    // A coordinate without a cell, such as (-1, -1) for a bomb at (0, 0), ends here before any
    // blocker or jelly is touched.
    if (!cell) return;
    if (Chip* victim = cell->chip()) {
        victim->SetScore(0.3f);
        if (Chip* c = chip()) victim->jamType = c->jamType;
        victim->DestroyChip();
    }
    BlockCrush(coord, false, false);
    JellyCrush(coord);
}

void SimpleBomb::Crush(int2 coord) {
    BlockCrush(coord, false, true);
    JellyCrush(coord);
    Slot* cell = Slot::GetSlot(coord);
    if (!cell) return;
    Chip* self = chip();
    const std::string jam = self ? self->jamType : std::string();
    // Laid before the chip is looked up, so a cell without a chip gets the jam too.
    LayJam(cell, jam);
    Chip* victim = cell->chip();
    // The bomb's own cell lies in the area too; the bomb scores nothing for itself.
    if (!victim || victim == self) return;
    victim->SetScore(0.3f);
    victim->jamType = jam;
    victim->DestroyChip();
}

void SimpleBomb::SimpleMix(Chip*) {
    // The routine uses the chip unchecked, so it is started only when there is one.
    if (chip()) StartRoutine(SimpleMixRoutine());
}

Routine SimpleBomb::SimpleMixRoutine() {
    Chip* c = chip();
    Slot* here = c->slot.get();
    if (!here) co_return;
    const int2 centre = here->coord;

    // Held only after the cell check: a bomb without a cell leaves above, before it is made busy
    // and indestructible.
    HoldForMix(*c);

    StartEffect("SimpleMixEffect", transform()->position());
    Shot("BombCrush");
    RaiseEvent();

    // Jam in the bomb's own cell replaces what the chip carried, and must do so before the loop,
    // where Crush reads jamType for each cell.
    if (std::string jam = CellJam(here); !jam.empty()) c->jamType = jam;

    c->Minimize();
    RaiseEvent();

    const LevelProfile* level = LevelProfile::main.get();
    const int width = level ? level->width : 0;
    const int height = level ? level->height : 0;
    // The distance counts steps along x and y: offset (2, 1) gives 3 and is hit, (2, 2) gives 4
    // and is spared. Scanning the level's rectangle clips the diamond at the edges, and without a
    // level both sizes are 0 and nothing is hit.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (std::abs(x - centre.x) + std::abs(y - centre.y) <= 3) Crush({x, y});

    Explode(transform()->position(), 5, 30);
    co_await Seconds(0.6f);

    c->SetBusy(false);
    while (c->IsPlaying())
        co_await NextFrame();

    BlockCrush(centre, false, false);
    c->HideChip(false);
}
