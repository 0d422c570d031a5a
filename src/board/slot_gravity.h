// The gravity of one cell: which way its chip falls, which neighbour feeds it, and whether
// a generator reaches it by straight falling. Each frame it lets a resting chip fall on, or
// slide diagonally past a resting chip into a cell no generator fills from above.
#pragma once

#include "board/slot.h"
#include "engine/component.h"

class SlotGravity : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    // Where the chip of this cell goes when it falls.
    Side gravityDirection = Side::Bottom;
    // From this cell back to the cell that feeds it; Null when none does.
    Side fallingDirection = Side::Null;
    // No generator reaches this cell by straight falling (or through a teleport).
    bool shadow = false;

    void Awake() override;
    void Update() override;

    // Moves this cell's chip on by one cell when it can fall or slide. A disabled gravity
    // (a branch holds the chip in its cage) moves nothing.
    void GravityReaction();
    // One diagonal slide past the resting chip below, turning left or right of the gravity.
    bool SlideLeft();
    bool SlideRight();

    // Marks as lit every cell that chips from a generator reach by straight falling, and
    // through teleports; every other cell is in shadow. Run when the board is complete and
    // whenever a blocker leaves a cell.
    static void Reshading();

    const char* typeName() const override { return "SlotGravity"; }
    // The gravity of a cell comes from the level data, not from the template.
    template <typename V>
    void Fields(V&) {}

  private:
    // The gravity of `here`, whose chip is `chip`.
    void React(Slot* here, Chip* chip);
    // Slides `chip` out of `here`: r = +1 turns clockwise (SlideLeft), r = −1
    // counter-clockwise (SlideRight).
    bool Slide(Slot* here, Chip* chip, int r);
    // The same for the cell's own chip, if it has one.
    bool SlideOwnChip(int r);
    // The rest of a slide into the empty `target`, round the corner on side `around`.
    bool SlideRoundCorner(Slot* here, Chip* chip, Slot* target, Side around);
};
