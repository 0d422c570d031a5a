// The board about to be built, worked out from a level profile: every cell setting with
// the colours of its random first chips fixed, the walls, and the colour mask of this play,
// so that each start of a level looks different while keeping its authored colour pattern.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/int2.h"
#include "level/level_profile.h"
#include "level/slot_settings.h"

// Cell settings by coordinate, in the order the profile lists them.
class FieldSlots {
  public:
    using int2 = Tamsel::Utils::int2;

    // Adds the setting unless its coordinate is already there (the first entry wins).
    bool Add(const SlotSettings& settings);
    SlotSettings* Find(int2 coord);
    const SlotSettings* Find(int2 coord) const;
    bool contains(int2 coord) const { return index_.count(coord) > 0; }
    size_t size() const { return items_.size(); }
    std::vector<SlotSettings>::iterator begin() { return items_.begin(); }
    std::vector<SlotSettings>::iterator end() { return items_.end(); }
    std::vector<SlotSettings>::const_iterator begin() const { return items_.begin(); }
    std::vector<SlotSettings>::const_iterator end() const { return items_.end(); }

  private:
    std::vector<SlotSettings> items_;
    std::unordered_map<int2, size_t> index_;
};

class Field {
  public:
    using int2 = Tamsel::Utils::int2;
    using ColorMask = std::array<int32_t, 6>;

    int32_t width = 0;
    int32_t height = 0;
    int32_t colorCount = 0;
    FieldSlots slots;
    std::vector<int2> wall_horizontal;
    std::vector<int2> wall_vertical;
    int32_t targetValue = 0;

    // Builds the field from a profile (a clone: nothing of it is changed) and draws a new
    // colour mask, which becomes the session's.
    explicit Field(const LevelProfile& profile);

    // A permutation of the six colours in which no colour keeps its place.
    static ColorMask DrawColorMask();

  private:
    // A colour 1 … colorCount that none of the cell's straight neighbours has, when the
    // level's colours allow it.
    int32_t NewRandomColor(int2 cell) const;
};
