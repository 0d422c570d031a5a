// Level profiles, their clones and the level registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene.h"
#include "level/level.h"
#include "level/level_file.h"

namespace fs = std::filesystem;
using Tamsel::Utils::int2;

namespace {
// Covers how profiles and slot settings are copied, and how Level::all, the static map from level
// number to profile, gets filled. Entries arrive by a direct Register call, by Level objects
// waking in a scene, or by LoadLevels reading a folder. Because the map outlives a single test,
// the fixture empties it first; tests that use no registry are plain TESTs.
struct LevelRegistry : ::testing::Test {
    void SetUp() override { Level::all.clear(); }
};
}  // namespace

TEST(LevelProfile, ACloneSharesTheListsAndCarriesIdMinusOne) {
    LevelProfile source;
    source.levelID = 12;
    source.width = 5;
    source.slots->push_back(SlotSettings(0, 0));

    auto clone = source.GetClone();
    EXPECT_EQ(clone->levelID, -1);
    EXPECT_EQ(clone->width, 5);

    // These writes come after the clone was made, so the clone can only show them through shared
    // storage: its slot count goes from 1 to 2, while width stays 5.
    source.slots->push_back(SlotSettings(1, 0));
    source.wall_vertical->push_back(int2(1, 0));
    source.SetTargetCount(2, 9);
    source.width = 7;
    EXPECT_EQ(clone->slots->size(), 2u);
    EXPECT_EQ(clone->wall_vertical->size(), 1u);
    EXPECT_EQ(clone->GetTargetCount(2), 9);
    EXPECT_EQ(clone->width, 5);  // value fields are copies
}

TEST(LevelProfile, ASlotCloneSharesItsTags) {
    SlotSettings source(int2(3, 4));
    source.color_id = 2;
    SlotSettings clone = source.GetClone();
    source.tags->push_back("SugarDrop");
    source.color_id = 5;
    EXPECT_TRUE(clone.HasTag("SugarDrop"));
    EXPECT_EQ(clone.color_id, 2);
    EXPECT_EQ(clone.position, int2(3, 4));
    EXPECT_EQ(clone.teleport, int2::Null);
    // Fresh settings never share a tag list.
    EXPECT_FALSE(SlotSettings(3, 4).HasTag("SugarDrop"));
}

TEST(LevelProfile, TargetCountsOutsideTheSixColoursAreRefused) {
    LevelProfile p;
    // Colour indices run from 0 to 5, so 5 is the last valid one, and 6 and -1 lie just outside.
    p.SetTargetCount(5, 4);
    EXPECT_EQ(p.GetTargetCount(5), 4);
    // Death is expected only in debug builds; with NDEBUG the macro simply runs the statement,
    // which must then return normally.
    EXPECT_DEBUG_DEATH(p.GetTargetCount(6), "out of range");
    EXPECT_DEBUG_DEATH(p.SetTargetCount(-1, 3), "out of range");
}

TEST_F(LevelRegistry, TheFirstProfileForANumberWins) {
    auto first = std::make_shared<LevelProfile>();
    auto second = std::make_shared<LevelProfile>();
    EXPECT_TRUE(Level::Register(first, 3));
    EXPECT_FALSE(Level::Register(second, 3));
    EXPECT_EQ(Level::all.at(3), first);
    // Register also writes the number into the profile it accepts.
    EXPECT_EQ(first->level, 3);
}

TEST_F(LevelRegistry, LevelObjectsAreNumberedByTheirPlaceAndRemoveThemselves) {
    engine::Scene scene;
    auto* folder = scene.CreateGameObject("Levels");
    std::vector<std::shared_ptr<LevelProfile>> profiles;
    for (int i = 0; i < 3; ++i) {
        auto* object = scene.CreateGameObject("Level", folder->transform());
        object->SetActive(false);  // authored first, woken together below
        profiles.push_back(std::make_shared<LevelProfile>());
        // The test keeps its own shared reference, so the pointers can still be compared once the
        // Level objects are gone.
        object->AddComponent<Level>()->profile = profiles.back();
    }
    // Loops over a copy of the child list, because waking levels take themselves out of the folder
    // and would change the list during the loop.
    for (auto* child : std::vector(folder->transform()->children()))
        child->gameObject()->SetActive(true);
    scene.Step();
    ASSERT_EQ(Level::all.size(), 3u);
    // Numbers start at 1, so the child at place 0 is level 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Level::all.at(i + 1), profiles[i]);
    EXPECT_EQ(folder->transform()->childCount(), 0);
}

TEST_F(LevelRegistry, LevelFilesAreNumberedByNameOrderAndABadFileLeavesAHole) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("dewdrop_levels_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadLevels reads it.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    const char* good =
        R"({"width": 1, "height": 1, "slots": [{"position": [0, 0], "generator": true}]})";
    // Sorted by name the files are 001, 002, 010, so this one becomes level 3: the place counts,
    // not the digits in the name.
    write("010.json", good);
    write("002.json", R"({"width": 99})");
    write("001.json", good);
    write("notes.txt", "not a level");

    engine::ContentErrors errors = LoadLevels(dir);
    EXPECT_TRUE(errors.hasErrors());
    EXPECT_NE(errors.ToString().find("002.json: width: 99 is outside 1 to 12"), std::string::npos);
    EXPECT_EQ(Level::all.count(1), 1u);
    // The rejected file still uses up number 2; otherwise 010.json would move down to it.
    EXPECT_EQ(Level::all.count(2), 0u);
    ASSERT_EQ(Level::all.count(3), 1u);
    EXPECT_EQ(Level::all.at(3)->level, 3);
    fs::remove_all(dir);
}

TEST_F(LevelRegistry, TheShippedLevelsAllLoad) {
    engine::ContentErrors errors = LoadLevels(fs::path(DEWDROP_SOURCE_DIR) / "assets/levels");
    // Asks for an empty list, which is stricter than hasErrors() being false.
    EXPECT_TRUE(errors.list().empty()) << errors.ToString();
    EXPECT_GE(Level::all.size(), 3u);
    EXPECT_EQ(Level::all.at(2)->target, FieldTarget::Jelly);
    EXPECT_EQ(Level::all.at(3)->target, FieldTarget::Block);
}
