// The slot grid: neighbour links, walls, the chip setter, the feeding-line lookup, scoring
// and destroyed cells.
#include <gtest/gtest.h>

#include "board/slot_teleport.h"
#include "board_fixture.h"
#include "core/utils.h"

using namespace board_test;
using Tamsel::Utils::Utils;

namespace {
using SlotGrid = BoardFixture;

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}
}  // namespace

TEST_F(SlotGrid, LinksNeighboursAndLeavesOuterSidesEmpty) {
    MakeGrid(3, 3);
    Slot* centre = At(1, 1);
    // In a 3 by 3 grid the centre is the one cell with a neighbour on every side, straight and
    // slanted.
    for (Side side : Utils::allSides)
        EXPECT_EQ((*centre)[side], At(1 + Utils::SideOffsetX(side), 1 + Utils::SideOffsetY(side)))
            << Tamsel::Utils::SideName(side);

    Slot* corner = At(0, 0);
    // From (0, 0) each of these sides leads to a coordinate of -1. Top, Right and TopRight are the
    // ones that stay on the board.
    for (Side side : {Side::Left, Side::Bottom, Side::BottomLeft, Side::TopLeft, Side::BottomRight})
        EXPECT_EQ((*corner)[side], nullptr) << Tamsel::Utils::SideName(side);
    EXPECT_EQ((*corner)[Side::TopRight], centre);

    for (auto& [coord, slot] : Slot::all) {
        // The Null side has an entry of its own that holds no cell, so a lookup with "no side"
        // gives null like an outer side does.
        ASSERT_TRUE(slot->nearSlot.contains(Side::Null));
        EXPECT_EQ((*slot)[Side::Null], nullptr);
        for (Side side : Utils::straightSides)
            EXPECT_FALSE(slot->wallMask[side]);
    }
}

TEST_F(SlotGrid, InitializeRegistersStraySlotsAndTellsCellsWhereChipsComeFrom) {
    Slot* registered = AddSlot({0, 0});
    AddSlot({0, 1});
    Slot* stray = AddSlot({1, 1}, Side::Left);
    // Two of the three cells are now known only to the scene, and Initialize has to find and
    // register them itself.
    Slot::all.clear();
    Slot::all.Set({0, 0}, registered);
    Slot::Initialize();

    EXPECT_EQ(Slot::all.size(), 3u);
    EXPECT_EQ(Slot::GetSlot({1, 1}), stray);
    // (0, 1) falls to the bottom: (0, 0) is fed from its top. (1, 1) falls left into (0, 1).
    EXPECT_EQ(At(0, 0)->slotGravity->fallingDirection, Side::Top);
    EXPECT_EQ(At(0, 1)->slotGravity->fallingDirection, Side::Right);
    // No neighbour falls into (1, 1), so nothing feeds it.
    EXPECT_EQ(stray->slotGravity->fallingDirection, Side::Null);
    EXPECT_EQ(stray->slotGravity->slot.get(), stray);
}

TEST_F(SlotGrid, OneWallCutsOnlyTheStraightLinkAndIsRecordedOnItsCell) {
    MakeGrid(5, 5);
    Slot* cell = At(3, 2);
    Slot* left = At(2, 2);
    cell->SetWall(Side::Left);

    EXPECT_EQ((*cell)[Side::Left], nullptr);
    EXPECT_EQ((*left)[Side::Right], nullptr);
    for (Side d : Utils::slantedSides) {
        EXPECT_NE((*cell)[d], nullptr);
        EXPECT_NE((*left)[d], nullptr);
    }
    EXPECT_TRUE(cell->wallMask[Side::Left]);
    // The link is cut from both cells, but the mask is set only where SetWall was called. Whoever
    // looks for this wall by mask has to ask the cell on its right.
    EXPECT_FALSE(left->wallMask[Side::Right]);
    EXPECT_NE((*cell)[Side::Top], nullptr);
}

TEST_F(SlotGrid, TwoWallsOfACornerCutThatDiagonalBothWays) {
    MakeGrid(5, 5);
    Slot* cell = At(3, 2);
    cell->SetWall(Side::Left);
    cell->SetWall(Side::Top);

    // The two walls meet at the corner between (3, 2) and (2, 3), so only this diagonal is lost
    // and the other three of the cell stay.
    EXPECT_EQ((*cell)[Side::TopLeft], nullptr);
    EXPECT_EQ((*At(2, 3))[Side::BottomRight], nullptr);
    EXPECT_EQ((*cell)[Side::TopRight], At(4, 3));
    EXPECT_EQ((*cell)[Side::BottomLeft], At(2, 1));
    EXPECT_EQ((*cell)[Side::BottomRight], At(4, 1));
    // The top wall also cuts the link seen from the cell above.
    EXPECT_EQ((*At(3, 3))[Side::Bottom], nullptr);
}

TEST_F(SlotGrid, ChipSetterMovesAChipAndKeepsItsPlaceInTheWorld) {
    MakeGrid(3, 1);
    Chip* chip = AddChip({0, 0});
    Slot* a = At(0, 0);
    Slot* b = At(2, 0);
    engine::Vector3 before = chip->transform()->position();

    b->SetChip(chip);
    EXPECT_EQ(a->chip(), nullptr);
    EXPECT_EQ(b->chip(), chip);
    EXPECT_EQ(chip->slot.get(), b);
    EXPECT_EQ(chip->transform()->parent(), b->transform());
    EXPECT_TRUE(chip->transform()->position() == before);
    // The chip stays at the first cell's place while its new parent stands two cells to the right,
    // hence -2 spacings. Whoever wants it on the new centre has to move it there.
    EXPECT_TRUE(chip->transform()->localPosition == engine::Vector3(-2 * kSpacing, 0, 0));

    // A new chip pushes the old one out of the cell without destroying it.
    Chip* other = AddChip({1, 0});
    b->SetChip(other);
    EXPECT_EQ(b->chip(), other);
    EXPECT_EQ(At(1, 0)->chip(), nullptr);
    EXPECT_EQ(chip->slot.get(), nullptr);

    b->SetChip(nullptr);
    // The frame gives a delayed destruction the time to happen, so alive() below really shows that
    // the chip was only let go.
    Frame();
    EXPECT_EQ(b->chip(), nullptr);
    EXPECT_EQ(other->slot.get(), nullptr);
    EXPECT_TRUE(other->alive());
}

TEST_F(SlotGrid, TheCountOfEmptyCellsFollowsEveryWayAChipComesAndGoes) {
    // Gravity leaves out its slides while the count says the board is full, so a count that
    // is too low would lose a slide: after each step it must match the cells themselves.
    const int before = Slot::emptyCells();
    auto empty = [] {
        int n = 0;
        // The registry can name destroyed cells, so a reference that gives null is passed over and
        // not counted as empty.
        for (auto& [coord, ref] : Slot::all)
            if (Slot* s = ref.get(); s && !s->chip()) ++n;
        return n;
    };
    // The count is shared by all boards and need not start at zero, so only its change since
    // `before` is compared.
    auto expectCount = [&](const char* step) {
        EXPECT_EQ(Slot::emptyCells() - before, empty()) << step;
    };
    MakeGrid(3, 2);
    expectCount("grid made");
    Chip* a = AddChip({0, 0});
    Chip* b = AddChip({1, 0});
    expectCount("chips added");
    // The chip leaves one cell and fills another in one call, so four of the six cells stay empty.
    At(2, 0)->SetChip(a);
    expectCount("chip moved on");
    Slot::TradeChips(At(0, 0), At(2, 0));
    expectCount("traded with an empty cell");
    Slot::TradeChips(At(0, 0), At(2, 0));
    // The two trades before put a back into (2, 0). This one swaps it with b, so a ends in (1, 0)
    // and b in (2, 0).
    Slot::TradeChips(At(1, 0), At(2, 0));
    expectCount("two chips traded");
    At(1, 0)->SetChip(nullptr);
    expectCount("cell emptied");
    // Chip a already lost its cell when (1, 0) was emptied. The count must stay at five and not go
    // up a second time.
    a->ParentRemove();
    expectCount("chip taken off its cell");
    At(0, 1)->SetChip(b);
    // Destruction waits for the frame, after which the cell b was in counts as empty again.
    engine::Destroy(b->gameObject());
    Frame();
    expectCount("chip destroyed");
    AddChip({1, 1});
    // Cells and chips go together here: five empty cells and a full one must leave the count where
    // it began, whatever order they go in.
    engine::Destroy(folder);
    Frame();
    EXPECT_EQ(Slot::emptyCells(), before) << "board destroyed";
}

// A line of cells fed from above, each falling down into the next.
struct FeedingLine : BoardFixture {
    // Makes a column of `length` + 1 cells and a chip `distance` cells up the feeding line
    // that the lookup recognises as coming in.
    Slot* Build(int length, int distance) {
        // Counts from 0 up to and including length, so Build(45, ...) makes 46 cells. Both 40 and
        // 41 lie on the line, and only the lookup's limit tells them apart.
        for (int y = 0; y <= length; ++y)
            AddSlot({0, y});
        Slot::Initialize();
        Slot* cell = At(0, distance);
        // Must follow Initialize, which derives each cell's feeding side from its neighbours'
        // gravity. Turned earlier, this cell would no longer count as feeding the one below it.
        cell->slotGravity->gravityDirection = Side::Top;
        AddChip({0, distance});
        return At(0, 0);
    }
};

TEST_F(FeedingLine, LooksAtMostFortyCellsUpTheLine) {
    EXPECT_TRUE(Build(45, 40)->GetChipShadow());
}

TEST_F(FeedingLine, AChipFurtherThanFortyCellsIsNotSeen) {
    EXPECT_FALSE(Build(45, 41)->GetChipShadow());
}

TEST_F(FeedingLine, ABlockOnTheLineEndsTheLookup) {
    Slot* bottom = Build(10, 5);
    // The chip is only five cells up, well within reach, so the block at the third cell is what
    // hides it.
    At(0, 3)->block = At(0, 3)->gameObject()->AddComponent<TestBlock>();
    EXPECT_FALSE(bottom->GetChipShadow());
}

TEST_F(SlotGrid, ScoreIsTenPerUnitRoundedHalfToEven) {
    MakeGrid(1, 1);
    std::vector<std::pair<int, int>> bubbles;
    Slot::onScoreBubble = [&](int score, engine::Transform* at, int id) {
        EXPECT_EQ(at, At(0, 0)->transform());
        bubbles.emplace_back(score, id);
    };
    struct Case {
        float s;
        int points;
    };
    // Ties go to the even number: 0.25 gives 2.5 and so 2, 0.75 gives 7.5 and so 8. 0.35f is
    // slightly less than 0.35, but its product in float rounds to 3.5 and so gives 4; in double it
    // would stay below the tie and give 3.
    for (Case c : {Case{0.5f, 5}, Case{1, 10}, Case{0.25f, 2}, Case{0.75f, 8}, Case{0.35f, 4}}) {
        // The session's score adds up over the cases, so each one is measured as a difference.
        int before = session->score;
        At(0, 0)->SetScore(c.s);
        EXPECT_EQ(session->score - before, c.points) << c.s;
        EXPECT_EQ(bubbles.back(), std::make_pair(c.points, -1));
    }
}

TEST_F(SlotGrid, ShadowComesFromTheGravityComponent) {
    MakeGrid(1, 1);
    EXPECT_FALSE(At(0, 0)->GetShadow());
    At(0, 0)->slotGravity->shadow = true;
    EXPECT_TRUE(At(0, 0)->GetShadow());
    // A cell without its gravity component reads as lit.
    scene.DestroyImmediate(At(0, 0)->slotGravity.get());
    EXPECT_FALSE(At(0, 0)->GetShadow());
}

TEST_F(SlotGrid, DestroyedBoardReadsAsAbsent) {
    MakeGrid(2, 2);
    Chip* chip = AddChip({1, 1});
    engine::Ref<Chip> ref(chip);
    // The chip hangs under its cell and the cell under the folder, so one call takes them all,
    // once the frame has run.
    engine::Destroy(folder);
    Frame();
    EXPECT_EQ(Slot::all.size(), 4u);            // the registry still names the old cells ...
    EXPECT_EQ(Slot::GetSlot({1, 1}), nullptr);  // ... but they are gone
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Slot::folder);
}

TEST_F(SlotGrid, TeleportFindsItsTargetOrRemovesItself) {
    AddSlot({0, 0});
    Slot* entry = AddSlot({0, 1});
    Slot* broken = AddSlot({1, 1});
    auto* teleport = entry->gameObject()->AddComponent<SlotTeleport>();
    teleport->target_postion = {0, 0};
    // There is no cell at (7, 7), so this teleport has nowhere to lead and is taken off its object
    // as well as off its cell.
    broken->gameObject()->AddComponent<SlotTeleport>()->target_postion = {7, 7};
    Slot::Initialize();
    // Run before the checks so that a removal put off to the frame is done.
    Frame();

    EXPECT_EQ(entry->slotTeleport.get(), teleport);
    EXPECT_EQ(teleport->target.get(), At(0, 0));
    EXPECT_TRUE(At(0, 0)->teleportTarget);
    EXPECT_FALSE(broken->slotTeleport);
    EXPECT_EQ(broken->GetComponent<SlotTeleport>(), nullptr);
}
