// The level on the designer's table: the level being edited, every edit a designer's tool
// makes to it, undo and redo of each, the problems the game's own level check finds in it
// after every edit, and saving it in the full level format. No window is needed: the
// editor's window paints through this, and tests drive it directly.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/int2.h"
#include "core/side.h"
#include "engine/content_error.h"
#include "level/level_profile.h"

namespace editor {

using Tamsel::Utils::int2;
using Tamsel::Utils::Side;

// What a painting tool puts on a cell. A brush stroke or a rectangle paints one of these on
// every cell it covers.
enum class Tool {
    CellOn,     // make a cell (a hole becomes a cell with a random start chip)
    CellOff,    // make a hole
    Generator,  // the cell makes new chips
    NoGenerator,
    Gravity,  // chips leave the cell towards `side`
    Chip,     // a plain start chip: colour 0 random, k level colour k - 1
    Stone,
    Sugar,      // a sugar drop at the start
    SugarExit,  // sugar drops leave the board here
    Jelly,      // `level` 1 or 2 layers
    Jam,
    Block,  // `level` 1 to 3 hits
    Branch,
    Weed,
    Eraser,  // takes everything off the cell; the cell, its gravity, generator and
             // teleport stay
};

struct Paint {
    Tool tool = Tool::CellOn;
    int level = 1;             // jelly layers, block hits, chip colour
    Side side = Side::Bottom;  // gravity
};

// One problem of the level, as `dewdrop check` reports it, with the cells it concerns.
struct Problem {
    engine::ContentError error;
    std::vector<int2> cells;
};

class LevelDocument {
  public:
    // A board of w x h cells, every cell on with a random start chip, the top row
    // generators, chips falling down; a score goal of 30 moves.
    static LevelDocument New(int width, int height);
    // Reads a level file. A file that cannot be read or parsed gives no document and the
    // problems in `errors`; a file with level errors opens so that they can be fixed.
    static std::optional<LevelDocument> Open(const std::filesystem::path& file,
                                             engine::ContentErrors& errors);
    // The same from text (`shownAs` names it in messages).
    static std::optional<LevelDocument> FromText(const std::string& text,
                                                 const std::string& shownAs,
                                                 engine::ContentErrors& errors);

    LevelDocument(const LevelDocument& other);  // the copy has lists of its own
    LevelDocument& operator=(const LevelDocument& other);
    LevelDocument(LevelDocument&&) = default;
    LevelDocument& operator=(LevelDocument&&) = default;

    const LevelProfile& level() const { return level_; }
    const std::filesystem::path& path() const { return path_; }
    void SetPath(std::filesystem::path path) { path_ = std::move(path); }

    // --- the board ---------------------------------------------------------------------
    // A new size, 1 to 12 each way; cells outside go, new room is filled with cells.
    bool Resize(int width, int height);
    bool HasCell(int2 cell) const;
    const SlotSettings* CellAt(int2 cell) const;
    // Paints one cell, a stroke of cells, or the rectangle between two corners. Each call
    // is one edit for undo; between BeginStroke and EndStroke all paints are one edit.
    bool PaintCell(int2 cell, const Paint& paint);
    bool PaintRect(int2 a, int2 b, const Paint& paint);
    void BeginStroke();
    void EndStroke();
    // A teleport from `from` to `to`; int2::Null takes it away.
    bool SetTeleport(int2 from, int2 to);
    // A wall on one edge of a cell (Left, Right, Top or Bottom).
    bool HasWall(int2 cell, Side edge) const;
    bool SetWall(int2 cell, Side edge, bool on);
    // The diagonal cut on a cell's lower left corner: walls on both its left and bottom
    // edges, so chips cannot slide past that corner.
    bool SetDiagonalCut(int2 cell, bool on);

    // --- the side panel ----------------------------------------------------------------
    bool SetTarget(FieldTarget target);
    bool SetLimitation(Limitation limitation);
    bool SetLimit(int limit);
    bool SetColorCount(int count);
    bool SetStonePortion(float portion);
    bool SetStarScores(int first, int second, int third);
    bool SetTargetColorCount(int colour, int count);  // colour 0..5
    bool SetTargetSugarDrops(int count);

    // --- history -----------------------------------------------------------------------
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    // Changed since it was opened or last saved.
    bool modified() const { return Text() != saved_; }

    // --- check and save ----------------------------------------------------------------
    // The level in the full level format: keys in the order the game reads them, one cell
    // per line, cells from the top row down and left to right, walls in order.
    std::string Text() const;
    // What `dewdrop check` says of the saved file, and the cells each problem concerns.
    // `shownAs` names the file in messages (the document's path when empty).
    std::vector<Problem> Problems(const std::string& shownAs = "") const;
    bool HasErrors() const;
    // Writes the file only when the level has no errors (warnings are allowed), atomically:
    // a new file beside it is renamed over the old one. False with `why` otherwise.
    bool Save(std::string& why);
    bool SaveAs(const std::filesystem::path& file, std::string& why);

  private:
    LevelDocument() = default;
    // Runs an edit; it is kept for undo when it changed the level.
    template <typename Edit>
    bool Change(Edit edit);
    void Restore(const std::string& text);
    void Normalize();
    SlotSettings* Cell(int2 cell);
    bool ApplyPaint(int2 cell, const Paint& paint);

    LevelProfile level_;
    std::filesystem::path path_;
    std::vector<std::string> undo_, redo_;
    std::string saved_;
    int strokeDepth_ = 0;
    std::string strokeStart_;
};

}  // namespace editor
