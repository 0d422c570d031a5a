/*
 * Passes a hit on a coordinate to the jelly, blockers and stones found there, skipping missing
 * cells.
 */
#include "blockers/crush.h"

#include "blockers/iblock.h"
#include "blockers/jelly.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "chips/stone_chip.h"
#include "core/utils.h"

using Tamsel::Utils::Utils;

void JellyCrush(int2 coord) {
    Slot* s = Slot::GetSlot(coord);
    if (s && s->jelly) s->jelly->JellyCrush();
}

void BlockCrush(int2 coord, bool radius, bool force) {
    if (radius)
        for (Side side : Utils::straightSides) {
            Slot* n = Slot::GetSlot(coord + side);
            if (!n) continue;
            // A crate beside two cells crushed in one event is reached twice, but its own
            // per-event guard takes only one unforced hit.
            if (IBlock* b = n->block.get(); b && b->CanBeCrushedByNearSlot()) b->BlockCrush(force);
            // Stones never match, so the hit beside them is what breaks them.
            if (Chip* c = n->chip(); c && c->GetComponent<StoneChip>()) c->DestroyChip();
        }
    if (Slot* s = Slot::GetSlot(coord); s && s->block) s->block->BlockCrush(force);
}
