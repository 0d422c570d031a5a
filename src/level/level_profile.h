// The description of one level: board size, the cells and what they hold, the walls, the
// colours in play, the goal, the limit and the three star scores. Field construction and
// the session read everything from the current profile, LevelProfile::main.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/int2.h"
#include "engine/scene_state.h"
#include "level/field_target.h"
#include "level/limitation.h"
#include "level/slot_settings.h"

class LevelProfile {
  public:
    using int2 = Tamsel::Utils::int2;
    using TargetCounts = std::array<int32_t, 6>;

    // The largest allowed width and height.
    static constexpr int32_t maxSize = 12;
    // The level that is selected or being played.
    static inline thread_local engine::SceneLocal<std::shared_ptr<LevelProfile>> main;

    int32_t levelID = 0;  // kept with the data, never read by the game; -1 on clones
    int32_t level = 0;    // 1-based level number, set when the profile registers
    int32_t width = 9;
    int32_t height = 9;  // row 0 is at the bottom
    int32_t colorCount = 6;
    int32_t targetColorCount = 30;  // kept with the data, never read by the game
    int32_t targetSugarDropsCount = 0;
    int32_t firstStarScore = 100;  // also the least winning score for every goal but None
    int32_t secondStarScore = 200;
    int32_t thirdStarScore = 300;  // the winning score of the goal None
    float stonePortion = 0;        // chance that a generator makes a stone
    FieldTarget target = FieldTarget::None;
    Limitation limitation = Limitation::Moves;
    int32_t limit = 30;         // moves or seconds
    float ai_difficult = 0.7f;  // kept with the data, never read by the game

    // The lists are shared between a profile and its clones (see GetClone); copying a
    // LevelProfile shares them the same way.
    std::shared_ptr<TargetCounts> countOfEachTargetCount = std::make_shared<TargetCounts>();
    // One entry per existing cell; a coordinate without an entry is a hole.
    std::shared_ptr<std::vector<SlotSettings>> slots =
        std::make_shared<std::vector<SlotSettings>>();
    // A wall on the left edge of each listed cell, between (x, y) and (x - 1, y).
    std::shared_ptr<std::vector<int2>> wall_vertical = std::make_shared<std::vector<int2>>();
    // A wall on the bottom edge of each listed cell, between (x, y) and (x, y - 1).
    std::shared_ptr<std::vector<int2>> wall_horizontal = std::make_shared<std::vector<int2>>();

    // A copy of the value fields with levelID -1, sharing the cell, wall and colour-count
    // lists with this profile: changes to either profile's lists show in both.
    std::shared_ptr<LevelProfile> GetClone() const;

    // countOfEachTargetCount[index]. An index outside 0..5 is a programming error: it fails
    // in debug builds; in release builds the read gives 0 and the write does nothing.
    int32_t GetTargetCount(int index) const;
    void SetTargetCount(int index, int32_t value);

    // The authored fields under the names level files use, in declaration order. `level`
    // is not among them: a level's number is its file's place in the level folder.
    template <typename V>
    void Fields(V& v) {
        v("levelID", levelID);
        v("width", width);
        v("height", height);
        v("colorCount", colorCount);
        v("targetColorCount", targetColorCount);
        v("targetSugarDropsCount", targetSugarDropsCount);
        v("firstStarScore", firstStarScore);
        v("secondStarScore", secondStarScore);
        v("thirdStarScore", thirdStarScore);
        v("stonePortion", stonePortion);
        v("target", target);
        v("limitation", limitation);
        v("limit", limit);
        v("ai_difficult", ai_difficult);
        v("countOfEachTargetCount", countOfEachTargetCount);
        v("slots", slots);
        v("wall_vertical", wall_vertical);
        v("wall_horizontal", wall_horizontal);
    }
};
