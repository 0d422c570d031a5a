// Weed grows after every move that destroyed none, into free cells only, and saves up the
// growth that finds no room.
#include <gtest/gtest.h>

#include "blockers/block.h"
#include "blockers/crush.h"
#include "blockers/illness_routine.h"
#include "blockers/weed.h"
#include "content_board.h"

using namespace board_test;

namespace {

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

struct WeedGrowth : ContentBoard {
    // The session's weed routine, as the level start runs it.
    void StartRoutine() {
        routine = session->StartRoutine(IllnessRoutine(session));
        Frame(70);  // its first second
    }
    engine::RoutineHandle routine;
    // A kept swap: one more move and one more event, then the board settles.
    void Move() {
        ++session->swapEvent;
        session->EventCounter();
        Frame(30);
    }
    int Weeds() const { return static_cast<int>(Weed::Count()); }
};

}  // namespace

TEST_F(WeedGrowth, OneWeedGrowsAfterEachMoveThatDestroyedNone) {
    MakeGrid(3, 1);
    Chip* neighbour = Make("SimpleChipRed", {1, 0});
    engine::Ref<Chip> neighbourRef(neighbour);
    Place<Weed>("Weed", {0, 0});
    StartRoutine();
    EXPECT_EQ(Weeds(), 1);

    Move();
    EXPECT_EQ(Weeds(), 2);
    EXPECT_TRUE(At(1, 0)->block);
    EXPECT_EQ(At(1, 0)->block->gameObject()->name, "New_Weed");
    EXPECT_EQ(At(1, 0)->chip(), nullptr);
    Frame(20);
    EXPECT_FALSE(neighbourRef);  // shrunk away without an effect
    EXPECT_EQ(session->score, 0);
    EXPECT_EQ(CountOf("WeedCreate"), 1);

    // A move that destroys a weed lets none grow.
    ++session->swapEvent;
    session->EventCounter();
    BlockCrush({1, 0}, false, false);
    Frame(2);
    EXPECT_EQ(ObjectsNamed("WeedCrushEffect"), 1);
    EXPECT_EQ(CountOf("WeedCrush"), 1);
    EXPECT_EQ(session->score, 10);
    Frame(40);
    EXPECT_EQ(Weeds(), 1);
    EXPECT_FALSE(At(1, 0)->block);
}

TEST_F(WeedGrowth, WeedNeverGrowsIntoSugarBlocksOrAcrossWallsAndSavesTheGrowth) {
    // Weed at (1, 1); around it: a sugar drop above, a block below, a free cell behind a
    // wall on the left, and the free cell (2, 1), whose own neighbours are taken too.
    MakeGrid(3, 3);
    for (int x = 0; x < 3; ++x)
        Place<Block>("Block", {x, 0}, 3);
    Place<Block>("Block", {2, 2}, 3);
    Chip* sugar = Make("Sugar", {1, 2});
    At(1, 1)->SetWall(Side::Left);
    Place<Weed>("Weed", {1, 1});
    StartRoutine();

    Move();
    EXPECT_TRUE(At(2, 1)->block);
    EXPECT_EQ(Weeds(), 2);
    EXPECT_EQ(At(1, 2)->chip(), sugar);
    EXPECT_EQ(Weed::seed, 0);

    // No room now: each move's growth waits in `seed`.
    Move();
    Move();
    EXPECT_EQ(Weeds(), 2);
    EXPECT_EQ(Weed::seed, 2);

    // Room for both once a block beside a weed breaks and the wall-side block goes.
    session->EventCounter();
    BlockCrush({2, 0}, false, true);
    BlockCrush({2, 0}, false, true);
    BlockCrush({2, 0}, false, true);
    Frame(40);
    ASSERT_FALSE(At(2, 0)->block);
    Move();
    EXPECT_TRUE(At(2, 0)->block);
    EXPECT_EQ(Weeds(), 3);
    EXPECT_EQ(Weed::seed, 2);  // three owed, one cell free: two still wait
    EXPECT_FALSE(At(0, 1)->block);
    EXPECT_TRUE(sugar->alive());
}

TEST_F(WeedGrowth, SavedGrowthLetsSeveralWeedsGrowAfterOneMove) {
    MakeGrid(3, 3);
    Place<Weed>("Weed", {1, 1});
    StartRoutine();
    Weed::seed = 2;  // two moves that found no room earlier
    Move();
    EXPECT_EQ(Weeds(), 4);
    EXPECT_EQ(Weed::seed, 0);
}

TEST_F(WeedGrowth, TheRoutineEndsOnceTheLastWeedIsGone) {
    MakeGrid(3, 1);
    Place<Weed>("Weed", {0, 0});
    StartRoutine();
    ++session->swapEvent;
    session->EventCounter();
    BlockCrush({0, 0}, false, false);
    Frame(40);
    EXPECT_EQ(Weeds(), 0);
    Move();
    EXPECT_TRUE(routine.done());
    EXPECT_EQ(Weeds(), 0);
}
