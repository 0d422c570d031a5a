/*
 * Turns a level profile into the settings the board is built from. The constructor copies cells
 * and walls, draws colours for cells marked 0, shifts ids from 1-based to 0-based and then sends
 * them through a fresh mask. The order matters: the draw compares 1-based ids, the mask is indexed
 * by 0-based ones.
 */
#include "board/field.h"

#include <algorithm>
#include <utility>

#include "core/utils.h"
#include "engine/random.h"
#include "session/session_state.h"

using Tamsel::Utils::Side;
using Tamsel::Utils::Utils;

bool FieldSlots::Add(const SlotSettings& settings) {
    // The index stores a place in items_, taken before the push. Pointers from Find do not outlast
    // a later Add, which may move the items.
    if (!index_.emplace(settings.position, items_.size()).second) return false;
    items_.push_back(settings.GetClone());
    return true;
}

SlotSettings* FieldSlots::Find(int2 coord) {
    auto it = index_.find(coord);
    return it == index_.end() ? nullptr : &items_[it->second];
}

const SlotSettings* FieldSlots::Find(int2 coord) const {
    auto it = index_.find(coord);
    return it == index_.end() ? nullptr : &items_[it->second];
}

Field::Field(const LevelProfile& profile)
    : width(profile.width), height(profile.height), colorCount(profile.colorCount) {
    if (profile.slots)
        for (const SlotSettings& s : *profile.slots)
            slots.Add(s);
    if (profile.wall_horizontal) wall_horizontal = *profile.wall_horizontal;
    if (profile.wall_vertical) wall_vertical = *profile.wall_vertical;

    // Cells coloured earlier are already known when their neighbours draw.
    for (SlotSettings& s : slots)
        if (s.color_id == 0) s.color_id = NewRandomColor(s.position);
    // Ids 1 … 6 name the level colours 0 … 5.
    for (SlotSettings& s : slots)
        if (s.color_id > 0) s.color_id -= 1;

    // An authored 3 is 2 by now and becomes mask[2]; negative ids pass through unchanged. The
    // session gets the same mask for chips made later.
    ColorMask mask = DrawColorMask();
    if (SessionAssistant* session = SessionAssistant::main.get()) session->colorMask = mask;
    for (SlotSettings& s : slots)
        if (s.color_id >= 0 && s.color_id <= 5) s.color_id = mask[s.color_id];
}

// With four colours and neighbours 2 and 3, the draw is between 1 and 4. A neighbour still at 0
// rules nothing out. If the neighbours use up the colours, any of them may be drawn.
int32_t Field::NewRandomColor(int2 cell) const {
    std::vector<int32_t> candidates;
    for (int32_t id = 1; id <= colorCount; ++id)
        candidates.push_back(id);
    for (Side side : Utils::straightSides)
        if (const SlotSettings* n = slots.Find(cell + side)) std::erase(candidates, n->color_id);
    if (!candidates.empty())
        return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    return engine::Random::Range(1, colorCount + 1);
}

// If each draw gave 0, the result would be {1, 2, 3, 4, 5, 0}.
Field::ColorMask Field::DrawColorMask() {
    ColorMask mask{0, 1, 2, 3, 4, 5};
    // Drawing j below i (never i itself) makes the mask one single cycle.
    for (int i = 5; i >= 1; --i)
        std::swap(mask[i], mask[engine::Random::Range(0, i)]);
    return mask;
}
