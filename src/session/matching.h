// Match analysis and resolution: rows, columns and squares of one colour around a cell,
// the board scan that resolves them a little after chips have moved, scoring, destruction,
// the blockers and jelly beside a match, jam, and the special chips big matches make.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/int2.h"
#include "engine/routine.h"
#include "session/session_types.h"

class Chip;
class SessionAssistant;
class Slot;

namespace session {

// The cells by coordinate while a board-wide search runs (move search, the board scan): the
// analyses then find them by index instead of asking the registry each time.
struct CellIndex {
    std::vector<Slot*> order;  // the live cells in the registry's order
    std::vector<int2> coords;  // their coordinates
    std::vector<Slot*> cells;
    int2 min;
    int width = 0, height = 0;
    int depth = 0;  // searches running; the index is live while above 0

    // Keeps the index live while it exists; searches inside a search share the outer index.
    class Scope {
      public:
        explicit Scope(CellIndex& index) : index_(index) { index_.Begin(); }
        ~Scope() { index_.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        CellIndex& index_;
    };

    // The cell at a coordinate, or none.
    Slot* At(int2 coord) const;

  private:
    void Begin();
    void End();
};

class Matching {
  public:
    explicit Matching(SessionAssistant& session) : s_(session) {}

    // The run match through the cell's chip: rows and columns of one colour.
    std::optional<Solution> MatchAnaliz(Slot* slot);
    // The square match holding the cell's chip: every 2 × 2 block of one colour around it.
    std::optional<Solution> MatchSquareAnaliz(Slot* slot);
    // Both analyses for every cell of the board, in the registry's order.
    std::vector<Solution> FindSolutions();
    // Resolves the best matches that do not overlap: score, destruction, blockers, jelly,
    // jam and special chips.
    void MatchSolutions(std::vector<Solution> list);
    // The board scan: resolves matches a little after chips have moved.
    engine::Routine FindingSolutionsRoutine();
    // Every special chip on the board.
    std::vector<Chip*> FindPowerups() const;

    // The index the analyses read; move search opens it for its own search.
    CellIndex& cells() { return cells_; }

  private:
    std::optional<Solution> UniversalAnaliz(Slot* slot, Chip* chip, bool runs);
    void ResolveSolution(Solution& solution, const std::string& jam);
    void CreateSpecialChip(const Solution& solution);

    SessionAssistant& s_;
    CellIndex cells_;
};

}  // namespace session
