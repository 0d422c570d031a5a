// The shipped level set as a whole: long enough, opening on a small score-only board,
// level 18 a four-drop sugar level (its win rule reads "4/4"), and growing to the largest
// board the game allows. Each file's own checks run in the check command's test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/resources.h"
#include "level/level_file.h"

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
