#include "board/slot_gravity.h"

#include <array>
#include <cstdint>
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

namespace {

// Where a diagonal slide goes for a gravity direction, and the side whose route round the
// corner must be open.
struct SlideSides {
    Side target;
    Side around;
};

// Gravity looks at both slides of every resting cell every frame, so the turns are worked
// out once: by direction, then [0] turning clockwise (r = +1), [1] counter-clockwise.
const auto kSlides = [] {
    std::array<std::array<SlideSides, 2>, 9> t{};
    for (size_t g = 0; g < t.size(); ++g) {
        auto side = static_cast<Side>(g);
        t[g][0] = {Utils::RotateSide(side, +1), Utils::RotateSide(side, +2)};
        t[g][1] = {Utils::RotateSide(side, -1), Utils::RotateSide(side, -2)};
    }
    return t;
}();

const SlideSides& SlideFor(Side gravity, int r) {
    // A number outside the directions turns like Null.
    auto g = static_cast<uint32_t>(gravity);
    return kSlides[g < kSlides.size() ? g : 0][r > 0 ? 0 : 1];
}

}  // namespace

void SlotGravity::Update() {
    Slot* here = slot.get();
    if (!here) return;
    Chip* chip = here->chip();
    if (chip && !chip->busy()) React(here, chip);
}

void SlotGravity::GravityReaction() {
    Slot* here = slot.get();
    if (!here) return;
    if (Chip* chip = here->chip()) React(here, chip);
}

inline bool SlotGravity::Slide(Slot* here, Chip* chip, int r) {
    const SlideSides& sides = SlideFor(gravityDirection, r);
    Slot* target = (*here)[sides.target];
    // Only an empty cell takes a slide; on a full board this is the usual answer, and the
    // cell's own chip pointer gives it before its block is looked up.
    if (!target || target->chip() || target->block) return false;
    return SlideRoundCorner(here, chip, target, sides.around);
}

void SlotGravity::React(Slot* here, Chip* chip) {
    // Every check before the draw only reads the board, so the cheapest come first; the
    // draw is made under exactly the same conditions whatever their order.
    if (!enabled() || !Chip::gravityBlockers.empty()) return;
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session || !session->isPlaying) return;
    Slot* below = (*here)[gravityDirection];
    if (!below) return;
    Chip* other = below->chip();
    // A chip below that still moves makes this one wait for it. This comes before the
    // centre test, which for a chip shaken off its centre walks up through the parents.
    if (other && other->busy()) return;
    if (below->block) return;
    if (!chip->AtCentreOf(here)) return;
    if (other) {
        // The draw picks the side tried first: counter-clockwise at or below one half.
        int first = engine::Random::value() <= 0.5f ? -1 : +1;
        // A slide only goes into an empty cell: on a full board, the usual state between
        // moves, there is none to look for.
        if (Slot::emptyCells() == 0) return;
        if (!Slide(here, chip, first)) Slide(here, chip, -first);
        return;
    }
    below->SetChip(chip);
}

bool SlotGravity::SlideLeft() {
    return SlideOwnChip(+1);
}

bool SlotGravity::SlideRight() {
    return SlideOwnChip(-1);
}

bool SlotGravity::SlideOwnChip(int r) {
    Slot* here = slot.get();
    Chip* chip = here ? here->chip() : nullptr;
    return chip && Slide(here, chip, r);
}

bool SlotGravity::SlideRoundCorner(Slot* here, Chip* chip, Slot* target, Side l) {
    // Walls on both routes round the corner close it, even when the diagonal link is open.
    Slot* below = (*here)[gravityDirection];
    Slot* beside = (*here)[l];
    bool corner = (below && (*below)[l]) || (beside && (*beside)[gravityDirection]);
    if (!corner) return false;
    // A lit cell is refilled from above; only a cell no generator reaches takes slides.
    if (!target->GetShadow()) return false;
    if (target->GetChipShadow()) return false;
    target->SetChip(chip);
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
