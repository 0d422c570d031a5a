#include "board/slot_gravity.h"

#include <vector>

#include "blockers/iblock.h"
#include "board/slot_generator.h"
#include "board/slot_teleport.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "session/session_state.h"

using Tamsel::Utils::Utils;

DEWDROP_COMPONENT(SlotGravity)

void SlotGravity::Awake() {
    if (!slot) slot = GetComponent<Slot>();
    if (slot && !slot->slotGravity) slot->slotGravity = this;
}

void SlotGravity::Update() {
    if (!slot) return;
    Chip* chip = slot->chip();
    if (chip && !chip->busy()) GravityReaction();
}

void SlotGravity::GravityReaction() {
    if (!enabled()) return;
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !session->isPlaying) return;
    Slot* here = slot.get();
    if (!here) return;
    Chip* chip = here->chip();
    if (!chip) return;
    if (!Chip::gravityBlockers.empty()) return;
    if (!chip->AtCentreOf(here)) return;
    Slot* below = (*here)[gravityDirection];
    if (!below || below->block) return;
    if (Chip* other = below->chip()) {
        if (other->busy()) return;  // still moving: this chip waits for it
        if (engine::Random::value() <= 0.5f) {
            if (!SlideRight()) SlideLeft();
        } else {
            if (!SlideLeft()) SlideRight();
        }
        return;
    }
    below->SetChip(chip);
}

bool SlotGravity::SlideLeft() {
    return Slide(+1);
}

bool SlotGravity::SlideRight() {
    return Slide(-1);
}

bool SlotGravity::Slide(int r) {
    Slot* here = slot.get();
    if (!here || !here->chip()) return false;
    Side d = Utils::RotateSide(gravityDirection, r);
    Slot* target = (*here)[d];
    if (!target || target->block) return false;
    // Only an empty cell takes a slide; on a full board this is the usual answer.
    if (target->chip()) return false;
    Side l = Utils::RotateSide(gravityDirection, 2 * r);
    // Walls on both routes round the corner close it, even when the diagonal link is open.
    Slot* below = (*here)[gravityDirection];
    Slot* beside = (*here)[l];
    bool corner = (below && (*below)[l]) || (beside && (*beside)[gravityDirection]);
    if (!corner) return false;
    // A lit cell is refilled from above; only a cell no generator reaches takes slides.
    if (!target->GetShadow()) return false;
    if (target->GetChipShadow()) return false;
    target->SetChip(here->chip());
    return true;
}

void SlotGravity::Reshading() {
    for (auto& [coord, ref] : Slot::all)
        if (Slot* s = ref.get(); s && s->slotGravity) s->slotGravity->shadow = true;

    std::vector<Slot*> generators;
    bool anyTeleport = false;
    for (auto& [coord, ref] : Slot::all) {
        Slot* s = ref.get();
        if (!s) continue;
        if (s->GetComponent<SlotGenerator>()) generators.push_back(s);
        if (s->slotTeleport && s->slotTeleport->target) anyTeleport = true;
    }

    std::vector<Slot*> visited;
    auto seen = [&](Slot* s) {
        for (Slot* v : visited)
            if (v == s) return true;
        return false;
    };
    auto light = [](Slot* s) {
        if (s->slotGravity) s->slotGravity->shadow = false;
    };

    // Straight down from every generator, up to a block, a wall or the edge.
    for (Slot* generator : generators) {
        visited.clear();
        for (Slot* s = generator; s && !s->block && s->GetShadow() && !seen(s);) {
            light(s);
            visited.push_back(s);
            s = s->slotGravity ? (*s)[s->slotGravity->gravityDirection] : nullptr;
        }
        light(generator);  // lit even when it holds a block
    }
    if (!anyTeleport) return;

    // Again, now jumping from a teleport to its target, and through cells already lit, so
    // that the columns under teleport targets are lit too.
    for (Slot* generator : generators) {
        visited.clear();
        for (Slot* s = generator; s && !s->block && !seen(s);) {
            light(s);
            visited.push_back(s);
            if (s->slotTeleport && s->slotTeleport->target)
                s = s->slotTeleport->target.get();
            else
                s = s->slotGravity ? (*s)[s->slotGravity->gravityDirection] : nullptr;
        }
        light(generator);
    }
}
