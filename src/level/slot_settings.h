// One cell of a level as authored: where it is, how chips fall out of it, whether it makes
// new chips or sends them elsewhere, and what it holds when the board is built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/int2.h"
#include "core/side.h"

class SlotSettings {
  public:
    using int2 = Tamsel::Utils::int2;
    using Side = Tamsel::Utils::Side;

    // Coordinates are plain values: a clone gets an equal copy, which behaves exactly as a
    // shared coordinate would, since a coordinate is never changed in place.
    int2 position;
    Side gravity = Side::Bottom;  // the direction in which chips leave this cell
    bool generator = false;
    int2 teleport = int2::Null;  // the cell this one sends chips to; Null: no teleport
    std::string chip;            // chip kind placed here at the start; "" none
    int32_t color_id = 0;        // 0 a random colour, k >= 1 level colour k - 1
    int32_t jelly_level = 0;
    std::string jam;         // jam type laid here at the start, e.g. "Jam A"
    std::string block_type;  // content key of the blocker in this cell; "" none
    int32_t block_level = 0;
    // Free labels; "SugarDrop" marks an exit for sugar drops. Shared with clones.
    std::shared_ptr<std::vector<std::string>> tags = std::make_shared<std::vector<std::string>>();

    SlotSettings() = default;
    SlotSettings(int32_t x, int32_t y) : position(x, y) {}
    explicit SlotSettings(int2 position_) : position(position_) {}

    // A copy of the value fields that shares the tag list with this one.
    SlotSettings GetClone() const { return *this; }

    bool HasTag(const std::string& tag) const;

    // The authored fields, under the names level files use, in declaration order.
    template <typename V>
    void Fields(V& v) {
        v("position", position);
        v("gravity", gravity);
        v("generator", generator);
        v.Nullable("teleport", teleport);
        v("chip", chip);
        v("color_id", color_id);
        v("jelly_level", jelly_level);
        v("jam", jam);
        v("block_type", block_type);
        v("block_level", block_level);
        v("tags", tags);
    }
};
