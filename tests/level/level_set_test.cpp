// The shipped level set as a whole: long enough, opening on a small score-only board,
// level 18 a four-drop sugar level (its win rule reads "4/4"), and growing to the largest
// board the game allows. Each file's own checks run in the check command's test.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/resources.h"
#include "level/level_file.h"

using Tamsel::Utils::int2;
using Tamsel::Utils::Side;

namespace {

std::vector<LevelFile> ShippedLevels() {
    std::vector<LevelFile> levels;
    for (const auto& path : LevelFiles(engine::Resources::Path("levels")))
        levels.push_back(LoadLevelFile(path));
    return levels;
}

}  // namespace

TEST(LevelSet, ShipsTwentyFourPlayableLevelsFromASmallScoreBoardToTheLargestBoard) {
    std::vector<LevelFile> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 24u);
    for (size_t i = 0; i < levels.size(); ++i)
        ASSERT_TRUE(levels[i].profile) << "level " << i + 1 << ": " << levels[i].errors.ToString();

    const LevelProfile& first = *levels[0].profile;
    EXPECT_EQ(first.target, FieldTarget::None);
    EXPECT_LE(first.width * first.height, 7 * 7);

    auto largest = std::max_element(levels.begin(), levels.end(), [](auto& a, auto& b) {
        return a.profile->width * a.profile->height < b.profile->width * b.profile->height;
    });
    EXPECT_EQ(largest->profile->width, LevelProfile::maxSize);
    EXPECT_EQ(largest->profile->height, LevelProfile::maxSize);
}

TEST(LevelSet, LevelEighteenAsksForFourSugarDrops) {
    std::vector<LevelFile> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 18u);
    ASSERT_TRUE(levels[17].profile);
    const LevelProfile& level = *levels[17].profile;
    EXPECT_EQ(level.target, FieldTarget::SugarDrop);
    EXPECT_EQ(level.targetSugarDropsCount, 4);
    EXPECT_TRUE(std::any_of(level.slots->begin(), level.slots->end(),
                            [](const SlotSettings& s) { return s.HasTag("SugarDrop"); }));
}

// The second half of the season, levels 25 on: every goal, timed levels that have a goal,
// boards that are not rectangles (holes, teleports, gravity that is not downward, walls),
// and at least six big boards.
TEST(LevelSet, TheSecondHalfUsesEveryGoalBothLimitsAndBoardsThatAreNotRectangles) {
    std::vector<LevelFile> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 60u);
    std::set<FieldTarget> goals;
    int timedGoals = 0, movedGoals = 0, big = 0, holes = 0, teleports = 0, sideways = 0, upward = 0,
        walled = 0;
    for (size_t i = 24; i < levels.size(); ++i) {
        ASSERT_TRUE(levels[i].profile) << "level " << i + 1;
        const LevelProfile& level = *levels[i].profile;
        goals.insert(level.target);
        if (level.target != FieldTarget::None)
            ++(level.limitation == Limitation::Time ? timedGoals : movedGoals);
        if (level.width >= 10 && level.height >= 10) ++big;
        if (static_cast<int>(level.slots->size()) < level.width * level.height) ++holes;
        bool teleport = false, side = false, up = false;
        for (const SlotSettings& s : *level.slots) {
            teleport |= s.teleport != int2::Null;
            side |= s.gravity == Side::Left || s.gravity == Side::Right;
            up |= s.gravity == Side::Top;
        }
        teleports += teleport;
        sideways += side;
        upward += up;
        if (!level.wall_vertical->empty() || !level.wall_horizontal->empty()) ++walled;
    }
    EXPECT_EQ(goals, (std::set<FieldTarget>{FieldTarget::None, FieldTarget::Jelly,
                                            FieldTarget::Block, FieldTarget::Color,
                                            FieldTarget::SugarDrop, FieldTarget::Jam}));
    EXPECT_GE(timedGoals, 3);
    EXPECT_GE(movedGoals, 20);
    EXPECT_GE(big, 6);
    EXPECT_GE(holes, 6);
    EXPECT_GE(teleports, 3);
    EXPECT_GE(sideways, 2);
    EXPECT_GE(upward, 2);
    EXPECT_GE(walled, 3);
}
