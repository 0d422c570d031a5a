// The level editor's model without a window: every tool's edit and its undo, the checks
// as `dewdrop check` makes them, and saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <functional>
#include <nlohmann/json.hpp>

#include "editor/level_document.h"
#include "level/level_file.h"

namespace {

using editor::int2;
using editor::LevelDocument;
using editor::Paint;
using editor::Side;
using editor::Tool;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons below
// depend on. A file that cannot be opened reads as an empty string, not as a failure.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test processes running at the same time out of each other's files. Tests in
// one process share the folder, so each must pick its own file names; asking for it again is
// harmless, since create_directories accepts a folder that is there.
fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("dewdrop-editor-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// Each tool painted on cell (2, 3) of a new 5 x 5 board, what the cell then holds, and
// that undo gives back the level as it was and redo the edit.
TEST(LevelDocument, EveryToolEditsTheCellAndUndoesExactly) {
    struct Case {
        const char* name;
        Paint paint;
        // Gets a null pointer when the cell is a hole. The "cell off" case tests for exactly that,
        // while the other predicates dereference the pointer and so need the cell to exist.
        std::function<bool(const SlotSettings*)> holds;
    };
    const Case cases[] = {
        {"cell off", {Tool::CellOff}, [](auto* s) { return s == nullptr; }},
        {"generator", {Tool::Generator}, [](auto* s) { return s->generator; }},
        {"gravity",
         {Tool::Gravity, 1, Side::Left},
         [](auto* s) { return s->gravity == Side::Left; }},
        {"chip colour",
         {Tool::Chip, 3},
         [](auto* s) { return s->chip == "SimpleChip" && s->color_id == 3; }},
        {"stone", {Tool::Stone}, [](auto* s) { return s->chip == "Stone"; }},
        {"sugar drop", {Tool::Sugar}, [](auto* s) { return s->chip == "Sugar"; }},
        {"sugar exit", {Tool::SugarExit}, [](auto* s) { return s->HasTag("SugarDrop"); }},
        {"jelly 1", {Tool::Jelly, 1}, [](auto* s) { return s->jelly_level == 1; }},
        {"jelly 2", {Tool::Jelly, 2}, [](auto* s) { return s->jelly_level == 2; }},
        {"jam", {Tool::Jam}, [](auto* s) { return s->jam == "Jam A"; }},
        {"block 3",
         {Tool::Block, 3},
         [](auto* s) {
             // A block takes the chip out of its cell, and so does a weed, whereas a branch grows
             // over the chip and leaves it in place.
             return s->block_type == "Block" && s->block_level == 3 && s->chip.empty();
         }},
        {"branch",
         {Tool::Branch},
         [](auto* s) { return s->block_type == "Branch" && s->chip == "SimpleChip"; }},
        {"weed", {Tool::Weed}, [](auto* s) { return s->block_type == "Weed" && s->chip.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document per case, so that the single Undo below has just this tool's edit to
        // take back.
        LevelDocument doc = LevelDocument::New(5, 5);
        std::string before = doc.Text();
        ASSERT_TRUE(doc.PaintCell({2, 3}, c.paint));
        EXPECT_TRUE(c.holds(doc.CellAt({2, 3})));
        std::string after = doc.Text();
        // Without this check a tool that changed nothing in the saved text would pass the undo and
        // redo comparisons.
        EXPECT_NE(after, before);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Text(), before);
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(doc.Text(), after);
        // Painting what is already there is no edit.
        EXPECT_FALSE(doc.PaintCell({2, 3}, c.paint));
    }
}

TEST(LevelDocument, EraserCellOnAndBoardEditsUndo) {
    LevelDocument doc = LevelDocument::New(6, 6);
    const std::string fresh = doc.Text();
    doc.PaintCell({1, 1}, {Tool::Block, 2});
    doc.PaintCell({1, 1}, {Tool::Jelly, 2});
    // The block removed the cell's chip and the jelly came on top, so the eraser has to clear both
    // layers and also put the plain chip back.
    doc.PaintCell({1, 1}, {Tool::Eraser});
    const SlotSettings* s = doc.CellAt({1, 1});
    EXPECT_EQ(s->block_type, "");
    EXPECT_EQ(s->jelly_level, 0);
    EXPECT_EQ(s->chip, "SimpleChip");
    EXPECT_EQ(doc.Text(), fresh);  // the eraser gives the fresh cell back

    doc.PaintCell({0, 0}, {Tool::CellOff});
    doc.PaintCell({0, 0}, {Tool::CellOn});
    EXPECT_TRUE(doc.HasCell({0, 0}));

    // Cell (3, 2) still exists here, so it is accepted as a target; the next step turns it into a
    // hole.
    ASSERT_TRUE(doc.SetTeleport({0, 5}, {3, 2}));
    EXPECT_EQ(doc.CellAt({0, 5})->teleport, int2(3, 2));
    // A hole cannot be a teleport's target; making one takes the teleport away.
    doc.PaintCell({3, 2}, {Tool::CellOff});
    EXPECT_EQ(doc.CellAt({0, 5})->teleport, int2::Null);

    // A wall is kept with the cell it bounds: none beside a hole.
    EXPECT_FALSE(doc.SetWall({2, 2}, Side::Right, true));
    // One wall is shared by two neighbours: set on the right of (1, 2), it is found again on the
    // left of (2, 2).
    ASSERT_TRUE(doc.SetWall({1, 2}, Side::Right, true));
    EXPECT_TRUE(doc.HasWall({2, 2}, Side::Left));
    // Rows count upwards, so the top of (2, 3) is the bottom of (2, 4).
    ASSERT_TRUE(doc.SetWall({2, 3}, Side::Top, true));
    EXPECT_TRUE(doc.HasWall({2, 4}, Side::Bottom));
    ASSERT_TRUE(doc.SetDiagonalCut({4, 4}, true));
    EXPECT_TRUE(doc.HasWall({4, 4}, Side::Left) && doc.HasWall({4, 4}, Side::Bottom));
    ASSERT_TRUE(doc.Undo());  // the cut is one edit
    EXPECT_FALSE(doc.HasWall({4, 4}, Side::Left) || doc.HasWall({4, 4}, Side::Bottom));

    // Narrower and taller at once: column 5 is lost, and (0, 7) in the new top row comes with a
    // generator.
    ASSERT_TRUE(doc.Resize(4, 8));
    EXPECT_EQ(doc.level().width, 4);
    EXPECT_FALSE(doc.HasCell({5, 0}));
    EXPECT_TRUE(doc.HasCell({0, 7}) && doc.CellAt({0, 7})->generator);
    EXPECT_FALSE(doc.Resize(13, 4));

    ASSERT_TRUE(doc.SetTarget(FieldTarget::Color));
    ASSERT_TRUE(doc.SetTargetColorCount(2, 25));
    ASSERT_TRUE(doc.SetLimitation(Limitation::Time));
    ASSERT_TRUE(doc.SetLimit(90));
    ASSERT_TRUE(doc.SetColorCount(6));
    ASSERT_TRUE(doc.SetStonePortion(0.25f));
    ASSERT_TRUE(doc.SetStarScores(10, 20, 30));
    ASSERT_TRUE(doc.SetTargetSugarDrops(2));
    // Unwinds the whole history, the resize and the level settings included, down to the text of
    // the untouched level.
    while (doc.CanUndo())
        doc.Undo();
    EXPECT_EQ(doc.Text(), fresh);
    while (doc.CanRedo())
        doc.Redo();
    EXPECT_EQ(doc.level().thirdStarScore, 30);
    EXPECT_EQ((*doc.level().countOfEachTargetCount)[2], 25);
}

// A drag of the brush and a rectangle are one edit each.
TEST(LevelDocument, StrokeAndRectangleAreOneEditEach) {
    LevelDocument doc = LevelDocument::New(7, 7);
    const std::string fresh = doc.Text();
    // The seven cells painted before EndStroke become a single step of the history.
    doc.BeginStroke();
    for (int x = 0; x < 7; ++x)
        doc.PaintCell({x, 0}, {Tool::Jelly, 1});
    doc.EndStroke();
    // Both corners belong to the rectangle: columns 1 to 3 and rows 1 to 2, so (3, 2) is painted
    // and (4, 2) is not.
    doc.PaintRect({1, 1}, {3, 2}, {Tool::Jelly, 2});
    EXPECT_EQ(doc.CellAt({3, 2})->jelly_level, 2);
    EXPECT_EQ(doc.CellAt({4, 2})->jelly_level, 0);
    // Takes back the rectangle alone; the stroke along row 0 must survive it.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.CellAt({3, 2})->jelly_level, 0);
    EXPECT_EQ(doc.CellAt({6, 0})->jelly_level, 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Text(), fresh);
    // Two undos emptied the history. Had each painted cell counted by itself, steps would be left.
    EXPECT_FALSE(doc.CanUndo());
}

// The problems are those `dewdrop check` reports for the saved file, with their cells.
TEST(LevelDocument, ChecksAsTheLevelCheckDoesAndMarksCells) {
    LevelDocument doc = LevelDocument::New(5, 5);
    EXPECT_TRUE(doc.Problems().empty());
    // The second score, 50, is below the first, 100, which is an error and not just a warning.
    doc.SetStarScores(100, 50, 300);
    doc.BeginStroke();
    // With the board's edge below it, walls on the other three sides shut (2, 0) in, so nothing
    // can fall into it.
    doc.SetWall({2, 0}, Side::Top, true);
    doc.SetWall({2, 0}, Side::Left, true);
    doc.SetWall({2, 0}, Side::Right, true);
    doc.EndStroke();
    auto problems = doc.Problems("x.json");
    // The same file name goes to both sides because the messages are compared as whole strings.
    LevelFile same = ReadLevelText(doc.Text(), "x.json");
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same count.
    ASSERT_EQ(problems.size(), same.errors.list().size());
    for (size_t i = 0; i < problems.size(); ++i)
        EXPECT_EQ(problems[i].error.ToString(), same.errors.list()[i].ToString());
    bool starError = false, refillWarning = false;
    for (auto& p : problems) {
        if (p.error.where == "secondStarScore" && !p.error.warning) starError = true;
        if (p.error.reason.find("no generator can refill [2, 0]") != std::string::npos) {
            refillWarning = p.error.warning;
            EXPECT_EQ(p.cells, std::vector<int2>{int2(2, 0)});
        }
    }
    EXPECT_TRUE(starError);
    EXPECT_TRUE(refillWarning);
    EXPECT_TRUE(doc.HasErrors());
}

TEST(LevelDocument, RefusesToSaveALevelWithErrorsAndKeepsTheOldFile) {
    fs::path file = TempDir() / "refused.json";
    LevelDocument doc = LevelDocument::New(4, 4);
    std::string why;
    ASSERT_TRUE(doc.SaveAs(file, why)) << why;
    const std::string good = ReadAll(file);
    EXPECT_FALSE(doc.modified());
    doc.SetTarget(FieldTarget::Jam);  // no cell starts with jam: an error
    EXPECT_TRUE(doc.modified());
    // Save takes no path and goes to the file of the earlier SaveAs, so a write despite the error
    // would show up in that file.
    EXPECT_FALSE(doc.Save(why));
    EXPECT_NE(why.find("the Jam goal needs at least one cell that starts with jam"),
              std::string::npos)
        << why;
    EXPECT_EQ(ReadAll(file), good);
    // Warnings do not stop a save.
    doc.SetTarget(FieldTarget::Jelly);
    EXPECT_TRUE(doc.Save(why)) << why;
    // The jelly goal on a board without jelly gives one entry in the list, and the save went
    // through with it.
    EXPECT_TRUE(ReadLevelText(ReadAll(file), "f").errors.list().size() == 1);
    // Catches a file with another extension that a save, refused or completed, might leave beside
    // the level.
    for (auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().extension(), ".json") << "left behind: " << entry.path();
}

// Saving, reopening and saving again gives the same bytes, for a painted level and for
// every shipped level; a shipped level reads back as the game reads it.
TEST(LevelDocument, SaveAndReopenIsByteIdentical) {
    fs::path dir = TempDir();
    LevelDocument doc = LevelDocument::New(7, 7);
    // The rectangle stops at row 5, so the top row stays free of jelly, and the next line raises
    // one cell inside it to level 2. The file thus holds cells with three different jelly levels.
    doc.PaintRect({0, 0}, {6, 5}, {Tool::Jelly, 1});
    doc.PaintCell({3, 3}, {Tool::Jelly, 2});
    doc.SetTeleport({0, 6}, {6, 0});
    doc.SetWall({1, 1}, Side::Left, true);
    doc.SetStonePortion(0.1f);
    doc.SetTarget(FieldTarget::Jelly);
    std::string why;
    ASSERT_TRUE(doc.SaveAs(dir / "painted.json", why)) << why;

    std::vector<fs::path> files = LevelFiles(fs::path(DEWDROP_SOURCE_DIR) / "assets/levels");
    // An empty list would let the loop pass on the painted level alone.
    ASSERT_FALSE(files.empty());
    files.push_back(dir / "painted.json");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        engine::ContentErrors errors;
        auto opened = LevelDocument::Open(file, errors);
        ASSERT_TRUE(opened) << errors.ToString();
        fs::path copy = dir / "copy.json";
        ASSERT_TRUE(opened->SaveAs(copy, why)) << why;
        // Has to be read before the second save, which overwrites the same copy.
        const std::string once = ReadAll(copy);
        auto again = LevelDocument::Open(copy, errors);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->SaveAs(copy, why)) << why;
        EXPECT_EQ(ReadAll(copy), once);
        // The same level as the game reads it.
        LevelFile original = LoadLevelFile(file), saved = LoadLevelFile(copy);
        ASSERT_TRUE(original.profile && saved.profile);
        // Compares the contents, not the bytes, so a source file may be laid out differently from
        // what the editor writes.
        EXPECT_TRUE(LevelToJson(*original.profile) == LevelToJson(*saved.profile));
    }
}

}  // namespace
