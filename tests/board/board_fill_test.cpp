// Boards of every shape fill from their generators and come to rest: holes, walls,
// teleports between parts that do not touch, gravity to the side and upwards, and blocks
// over generator paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/time.h"
#include "field_fixture.h"
#include "level/level_file.h"

using namespace field_test;

namespace {

using BoardFill = FieldFixture;

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(DEWDROP_SOURCE_DIR) / "tests/fixtures/boards" / (name + ".json");
}

}  // namespace

TEST_F(BoardFill, EveryFixtureBoardFillsEveryCellAndComesToRest) {
    for (const char* name :
         {"holes", "walls", "teleports", "side_gravity", "upward_gravity", "blocks"}) {
        SCOPED_TRACE(name);
        // The level checker agrees that generators can reach every cell.
        LevelFile level = LoadLevelFile(Fixture(name));
        ASSERT_TRUE(level.profile) << level.errors.ToString();
        EXPECT_TRUE(level.errors.ToString().empty()) << level.errors.ToString();

        Build(level.profile);
        ASSERT_FALSE(BoardIsFull()) << "the boards start empty";
        Play();
        float start = engine::Time::time;
        EXPECT_TRUE(RunUntil([] { return BoardIsFull() && BoardIsQuiet(); }, 8))
            << "not full and at rest after 8 seconds";
        RecordProperty(name, std::to_string(engine::Time::time - start));
        // Once at rest it stays at rest: nothing is left moving or being made.
        size_t chips = scene.FindObjectsOfType<Chip>().size();
        Frame(60);
        EXPECT_TRUE(BoardIsQuiet());
        EXPECT_EQ(scene.FindObjectsOfType<Chip>().size(), chips);
    }
}
