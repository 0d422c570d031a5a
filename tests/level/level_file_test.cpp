// Reading level files: every kind of fault is reported with file, JSON path and reason,
// the full form reads back unchanged, and enumerations are taken by name or number.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "level/level_file.h"

namespace fs = std::filesystem;
using Tamsel::Utils::int2;
using Tamsel::Utils::Side;

namespace {

// Reads level files and JSON text into a LevelFile, which pairs a profile with the list of
// problems met on the way. Errors leave the profile null, while warnings are reported and the
// level is still delivered. Most tests load a fixture or a small board built in place, then check
// the report text and the profile together. Others cover field defaults, writing a profile back to
// JSON, enumerations, whether generators can reach a cell, and content names supplied by the
// caller.
fs::path Fixture(const std::string& name) {
    return fs::path(DEWDROP_SOURCE_DIR) / "tests/fixtures/levels" / name;
}

struct FaultCase {
    const char* file;
    const char* message;  // "where: reason" as printed after the file name
    bool refused;         // an error refuses the level; a warning does not
};

// Each message must follow the file name directly but may stop early, as the level_key one does in
// the middle of its bracket. Ranges include both ends and cells count from 0, so on a board 3 wide
// x runs from 0 to 2 and [3, 0] is outside. Rows with false carry "warning: " after the path.
const FaultCase kFaults[] = {
    {"not_json.json", "3:13: not valid JSON: syntax error", true},
    {"number_too_large.json", "4:19: not valid JSON: the number -1e999 is too large", true},
    {"not_an_object.json", "expected a level object {...}, found [1, 2, 3]", true},
    {"unknown_key.json", "widht: unknown key", true},
    {"level_key.json", "level: unknown key (a level's number is its file's place", true},
    {"unknown_slot_key.json", "slots[1].colour: unknown key", true},
    {"wrong_type.json", "width: expected a whole number, found \"3\"", true},
    {"wrong_type_position.json", "slots[0].position: expected a cell [x, y], found [1]", true},
    {"wrong_type_tags.json", "slots[0].tags: expected a list, found \"SugarDrop\"", true},
    {"width_too_big.json", "width: 13 is outside 1 to 12", true},
    {"height_zero.json", "height: 0 is outside 1 to 12", true},
    {"color_count.json", "colorCount: 7 is outside 1 to 6", true},
    {"cell_outside.json", "slots[9].position: [3, 0] is outside the board of 3 x 3 cells", true},
    {"duplicate_cell.json",
     "slots[9].position: warning: [0, 0] is listed again (first at slots[6])", false},
    {"teleport_nowhere.json", "slots[2].teleport: [4, 9] is not a cell of this level", true},
    {"unknown_block.json", "slots[4].block_type: unknown blocker \"Crate\"", true},
    {"unknown_chip.json", "slots[4].chip: unknown chip kind \"Bomb\"", true},
    {"stars_not_rising.json", "thirdStarScore: 250 is not above secondStarScore 300", true},
    {"color_goal_no_count.json", "countOfEachTargetCount: the Color goal needs a count above 0",
     true},
    {"color_goal_unused_colour.json", "countOfEachTargetCount[4]: level colour 4 is not in play",
     true},
    {"sugar_no_exit.json", "target: the SugarDrop goal needs exit cells", true},
    {"no_generator.json", "slots: the level has no generator", true},
    {"jam_unknown.json", "slots[6].jam: unknown jam type \"Jam B\"", true},
    {"color_id_range.json", "slots[5].color_id: 5 is outside 0 to 4", true},
    {"enum_unknown_name.json", "target: unknown FieldTarget \"Jellies\"", true},
    {"enum_number_range.json", "slots[3].gravity: 9 is not a Side (0 to 8)", true},
    {"wall_not_a_cell.json",
     "wall_vertical[1]: warning: [5, 5] is not a cell of this level; the wall is ignored", false},
    {"unreachable_cell.json", "slots[6]: warning: no generator can refill [0, 0]", false},
};

}  // namespace

TEST(LevelFile, EachFaultIsReportedWithFilePathAndReason) {
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.file);
        LevelFile level = LoadLevelFile(Fixture(c.file));
        std::string report = level.errors.ToString();
        EXPECT_NE(report.find(std::string(c.file) + ": " + c.message), std::string::npos) << report;
        // The profile is missing exactly when there is an error, so callers may rely on either
        // test.
        EXPECT_EQ(level.profile == nullptr, c.refused) << report;
        EXPECT_EQ(level.errors.hasErrors(), c.refused) << report;
    }
}

TEST(LevelFile, AGoodFileHasNoProblems) {
    LevelFile level = LoadLevelFile(Fixture("good_small.json"));
    EXPECT_TRUE(level.errors.list().empty()) << level.errors.ToString();
    ASSERT_NE(level.profile, nullptr);
    EXPECT_EQ(level.profile->slots->size(), 9u);
}

TEST(LevelFile, EveryProblemOfAFileIsReportedAtOnce) {
    LevelFile level = LoadLevelFile(Fixture("several_faults.json"));
    std::string report = level.errors.ToString();
    for (const char* part : {"colorCount: 0 is outside 1 to 6", "limit: 0 leaves no moves to play",
                             "slots[8].teleport: [7, 7] is not a cell of this level",
                             "slots[8].block_type: unknown blocker \"Crate\""})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // The exact count also rules out follow-on reports: four faults give four entries, two of them
    // from the same slot.
    EXPECT_EQ(level.errors.list().size(), 4u) << report;
}

TEST(LevelFile, AnEmptyObjectTakesEveryDefault) {
    engine::ContentErrors errors;
    // Reading fields alone accepts an empty object without complaint; the demand for cells comes
    // only with ReadLevelText, as checked further down.
    LevelProfile p = ReadLevelFields(nlohmann::json::object(), errors);
    EXPECT_TRUE(errors.list().empty());
    EXPECT_EQ(p.levelID, 0);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.width, 9);
    EXPECT_EQ(p.height, 9);
    EXPECT_EQ(p.colorCount, 6);
    EXPECT_EQ(p.targetColorCount, 30);
    EXPECT_EQ(p.targetSugarDropsCount, 0);
    EXPECT_EQ(p.firstStarScore, 100);
    EXPECT_EQ(p.secondStarScore, 200);
    EXPECT_EQ(p.thirdStarScore, 300);
    EXPECT_EQ(p.stonePortion, 0.0f);
    EXPECT_EQ(p.target, FieldTarget::None);
    EXPECT_EQ(p.limitation, Limitation::Moves);
    EXPECT_EQ(p.limit, 30);
    EXPECT_FLOAT_EQ(p.ai_difficult, 0.7f);
    // The lists are held through pointers, so the values are compared by dereferencing, and even a
    // defaulted profile must have them allocated.
    EXPECT_EQ(*p.countOfEachTargetCount, (LevelProfile::TargetCounts{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(p.slots->empty() && p.wall_vertical->empty() && p.wall_horizontal->empty());
    // As a level, an empty board is refused.
    EXPECT_NE(ReadLevelText("{}", "empty.json")
                  .errors.ToString()
                  .find("empty.json: slots: the level has no cells"),
              std::string::npos);

    // A cell given only by its place takes the cell defaults.
    LevelFile one = ReadLevelText(
        R"({"width": 1, "height": 1, "slots": [{"position": [0, 0], "generator": true}]})",
        "one.json");
    // The generator is given because a level without one is refused, which would leave no profile
    // to inspect.
    ASSERT_NE(one.profile, nullptr) << one.errors.ToString();
    const SlotSettings& s = one.profile->slots->at(0);
    // A missing gravity means Bottom, which is not the same as writing 0: that reads as
    // Side::Null.
    EXPECT_EQ(s.gravity, Side::Bottom);
    EXPECT_EQ(s.teleport, int2::Null);
    EXPECT_EQ(s.chip, "");
    EXPECT_EQ(s.color_id, 0);
    EXPECT_EQ(s.jelly_level, 0);
    EXPECT_EQ(s.jam, "");
    EXPECT_EQ(s.block_type, "");
    EXPECT_EQ(s.block_level, 0);
    EXPECT_TRUE(s.tags->empty());
}

TEST(LevelFile, TheFullFormReadsBackUnchanged) {
    auto text = engine::Resources::ReadFile(Fixture("full_form.json"));
    ASSERT_TRUE(text);
    LevelFile level = ReadLevelText(*text, "full_form.json");
    ASSERT_NE(level.profile, nullptr) << level.errors.ToString();
    EXPECT_TRUE(level.errors.list().empty()) << level.errors.ToString();

    const LevelProfile& p = *level.profile;
    EXPECT_EQ(p.levelID, 17);
    EXPECT_EQ(p.limitation, Limitation::Time);
    EXPECT_FLOAT_EQ(p.stonePortion, 0.25f);
    EXPECT_EQ(p.slots->at(1).gravity, Side::BottomRight);
    EXPECT_EQ(p.slots->at(2).teleport, int2(3, 0));
    EXPECT_EQ(*p.slots->at(3).tags, (std::vector<std::string>{"SugarDrop", "Edge"}));
    EXPECT_EQ(p.wall_vertical->at(1), int2(3, 0));

    // Written out again, the profile gives the same document, key for key.
    nlohmann::json written = LevelToJson(p);
    // JSON values are compared, not text, so spacing and key order do not matter, but a key that
    // is dropped, added or changed fails. A new profile field therefore has to be handled by both
    // the reader and LevelToJson.
    EXPECT_EQ(written, nlohmann::json::parse(*text));
    // A second pass shows that the writer's own output is accepted and that nothing drifts from
    // one round to the next.
    LevelFile again = ReadLevelText(written.dump(), "again.json");
    ASSERT_NE(again.profile, nullptr);
    EXPECT_EQ(LevelToJson(*again.profile), written);
}

// The first two rows describe the same level, once by name and once by number: 1 is Jelly, 1 is
// Time and 4 is Left. The third mixes both forms, so each field is read on its own. The numbers
// are part of the file format, and reordering an enumeration would change the meaning of existing
// levels.
TEST(LevelFile, EnumerationsAreReadByNameOrNumber) {
    struct Case {
        const char* target;
        const char* limitation;
        const char* gravity;
        FieldTarget wantTarget;
        Limitation wantLimitation;
        Side wantGravity;
    };
    const Case cases[] = {
        {"\"Jelly\"", "\"Time\"", "\"Left\"", FieldTarget::Jelly, Limitation::Time, Side::Left},
        {"1", "1", "4", FieldTarget::Jelly, Limitation::Time, Side::Left},
        {"5", "0", "\"TopRight\"", FieldTarget::Jam, Limitation::Moves, Side::TopRight},
        {"\"None\"", "\"Moves\"", "0", FieldTarget::None, Limitation::Moves, Side::Null},
    };
    for (const auto& c : cases) {
        // The case strings are pasted in as raw JSON, which is why names carry their own quotes
        // and numbers do not. The single cell has both a jam and a jelly level, so one board
        // serves every target in the table.
        std::string text =
            std::string(R"({"width": 1, "height": 1, "target": )") + c.target +
            R"(, "limitation": )" + c.limitation +
            R"(, "slots": [{"position": [0, 0], "generator": true, "jam": "Jam A", "jelly_level": 1, "gravity": )" +
            c.gravity + "}]}";
        SCOPED_TRACE(text);
        LevelFile level = ReadLevelText(text, "enum.json");
        ASSERT_NE(level.profile, nullptr) << level.errors.ToString();
        EXPECT_EQ(level.profile->target, c.wantTarget);
        EXPECT_EQ(level.profile->limitation, c.wantLimitation);
        EXPECT_EQ(level.profile->slots->at(0).gravity, c.wantGravity);
    }
}

// y grows upwards, so the generators are at y = 1 and [0, 0] lies below [0, 1]. Cells left out of
// the bottom row are holes, which are allowed.
TEST(LevelFile, RefillReachesCellsByFallingSlidingAndTeleport) {
    // A 3 x 2 board with generators on the top row; the bottom row varies.
    struct Case {
        const char* name;
        const char* bottomRow;
        const char* walls;
        bool warned;  // about [0, 0]
    };
    // The horizontal wall [0, 1] cuts [0, 0] off from the cell above. A chip from [1, 1] can still
    // slide in diagonally by way of [1, 0], but not when that cell is absent or the vertical wall
    // [1, 0] closes its side too. In the teleport row, chips fall from [2, 1] to [2, 0] and are
    // sent on to [0, 0]. Turning the cell's gravity to Top does not get round the wall.
    const Case cases[] = {
        {"straight fall", R"({"position": [0, 0]})", "", false},
        {"slide past a wall", R"({"position": [0, 0]}, {"position": [1, 0]})",
         R"(, "wall_horizontal": [[0, 1]])", false},
        {"walled off", R"({"position": [0, 0]})", R"(, "wall_horizontal": [[0, 1]])", true},
        {"corner closed on both routes", R"({"position": [0, 0]}, {"position": [1, 0]})",
         R"(, "wall_horizontal": [[0, 1]], "wall_vertical": [[1, 0]])", true},
        {"teleport", R"({"position": [0, 0]}, {"position": [2, 0], "teleport": [0, 0]})",
         R"(, "wall_horizontal": [[0, 1]])", false},
        {"gravity away from it", R"({"position": [0, 0], "gravity": "Top"})",
         R"(, "wall_horizontal": [[0, 1]])", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // bottomRow goes inside the slots list after a trailing comma, so it cannot be empty,
        // while walls follows the closing bracket and has to bring its own leading comma.
        std::string text =
            std::string(R"({"width": 3, "height": 2, "slots": [)") +
            R"({"position": [0, 1], "generator": true}, {"position": [1, 1], "generator": true},)" +
            R"({"position": [2, 1], "generator": true}, )" + c.bottomRow + "]" + c.walls + "}";
        LevelFile level = ReadLevelText(text, "refill.json");
        std::string report = level.errors.ToString();
        EXPECT_FALSE(level.errors.hasErrors()) << report;
        // Works in both directions: the warning must appear when expected and be absent otherwise.
        // The check before it makes sure that an unreachable cell never counts as an error.
        EXPECT_EQ(report.find("no generator can refill [0, 0]") != std::string::npos, c.warned)
            << report;
    }
}

TEST(LevelFile, ContentNamesCanBeSupplied) {
    const char* text = R"({"width": 1, "height": 1,
        "slots": [{"position": [0, 0], "generator": true, "chip": "Acorn", "block_type": "Crate"}]})";
    // Without supplied names, "Acorn" and "Crate" are unknown and the level is refused, which
    // proves that the names passed below make the difference.
    EXPECT_EQ(ReadLevelText(text, "names.json").profile, nullptr);
    LevelContentNames names;
    names.chipKinds.insert("Acorn");
    // Assignment replaces the whole set of blocker names, whereas the insert above adds to
    // whatever chip kinds are already there.
    names.blockTypes = {"Crate"};
    LevelFile level = ReadLevelText(text, "names.json", names);
    EXPECT_NE(level.profile, nullptr) << level.errors.ToString();
}
