// Blocks lose a level per event, branches hold their chip until hit directly, and the
// hit on a cell reaches the blockers and stones beside it.
#include <gtest/gtest.h>

#include "blockers/block.h"
#include "blockers/branch.h"
#include "blockers/crush.h"
#include "blockers/weed.h"
#include "content_board.h"

using namespace board_test;

namespace {

using Blocks = ContentBoard;

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

}  // namespace

TEST_F(Blocks, ABlockLosesOneLevelPerEventButAgainOnAForcedHit) {
    MakeGrid(3, 1);
    Block* block = Place<Block>("Block", {1, 0}, 3);
    engine::Ref<Block> ref(block);
    EXPECT_EQ(block->sr->sprite, "block_3");
    session->EventCounter();  // the move that makes the matches

    for (int i = 0; i < 5; ++i)  // five chips of one match beside it
        BlockCrush({0, 0}, true, false);
    EXPECT_EQ(block->level, 2);
    EXPECT_EQ(block->sr->sprite, "block_2");
    EXPECT_EQ(CountOf("BlockHit"), 1);

    BlockCrush({1, 0}, false, true);  // a bomb's forced hit in the same event
    EXPECT_EQ(block->level, 1);
    EXPECT_EQ(block->sr->sprite, "block_1");

    session->EventCounter();
    EXPECT_EQ(Shaded(), 0) << "a block still there leaves the shading alone";
    BlockCrush({2, 0}, true, false);
    EXPECT_EQ(block->level, 0);
    EXPECT_TRUE(block->destroying);
    EXPECT_EQ(session->score, 10);
    EXPECT_FALSE(At(1, 0)->block);  // the cell is free at once
    EXPECT_EQ(Shaded(), 3) << "the shading was worked out again";
    EXPECT_EQ(CountOf("BlockCrush"), 1);
    BlockCrush({1, 0}, false, true);  // nothing left to hit
    Frame(2);
    EXPECT_EQ(ObjectsNamed("BlockCrushEffect"), 1);
    EXPECT_TRUE(ref);  // breaking up
    Frame(30);
    EXPECT_FALSE(ref);
    EXPECT_EQ(session->score, 10);
}

TEST_F(Blocks, AHitWhereNoCellIsStillReachesTheCellsBesideIt) {
    MakeGrid(3, 1);
    // (1, 0) is a hole in the board.
    engine::DestroyImmediate(At(1, 0)->gameObject());
    Block* left = Place<Block>("Block", {0, 0}, 2);
    Block* right = Place<Block>("Block", {2, 0}, 2);
    session->EventCounter();
    BlockCrush({1, 0}, false, false);
    EXPECT_EQ(left->level + right->level, 4);
    BlockCrush({1, 0}, true, false);
    EXPECT_EQ(left->level, 1);
    EXPECT_EQ(right->level, 1);
}

TEST_F(Blocks, ABranchHoldsItsChipAndBreaksOnlyFromItsOwnCell) {
    MakeGrid(2, 2);
    Chip* caged = Make("SimpleChipRed", {0, 1});
    Branch* branch = Place<Branch>("Branch", {0, 1});
    engine::Ref<Branch> ref(branch);
    EXPECT_FALSE(At(0, 1)->slotGravity->enabled());
    Frame(30);
    EXPECT_EQ(caged->slot.get(), At(0, 1));  // the cell below is empty, yet it stays

    session->EventCounter();
    BlockCrush({1, 1}, true, false);  // a match beside it
    BlockCrush({0, 0}, true, false);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(branch->CanBeCrushedByNearSlot());

    caged->DestroyChip();  // its chip is part of a match: the cage takes the hit
    EXPECT_FALSE(caged->destroying);
    EXPECT_FALSE(At(0, 1)->block);
    EXPECT_EQ(session->score, 10);
    EXPECT_EQ(Shaded(), 4) << "the shading was worked out again";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectsNamed("BranchCrush"), 1);
    EXPECT_TRUE(At(0, 1)->slotGravity->enabled());
    EXPECT_GT(Settle(), 0);
    EXPECT_EQ(caged->slot.get(), At(0, 0));  // free to fall now
}

TEST_F(Blocks, BlockersHitOncePerEventUnlessForced) {
    MakeGrid(3, 1);
    struct Case {
        const char* key;
        bool byNeighbour;
    };
    for (Case c : {Case{"Block", true}, Case{"Branch", false}, Case{"Weed", true}}) {
        SCOPED_TRACE(c.key);
        IBlock* b = Place<IBlock>(c.key, {1, 0}, 2);
        engine::Ref<IBlock> ref(b);
        EXPECT_EQ(b->CanBeCrushedByNearSlot(), c.byNeighbour);
        // Placed in this event: an unforced hit now is ignored.
        b->BlockCrush(false);
        EXPECT_EQ(b->level, 2);
        EXPECT_FALSE(b->destroying);
        b->BlockCrush(true);
        EXPECT_TRUE(b->level == 1 || b->destroying);
        Frame(40);
        At(1, 0)->block.Reset();
        if (ref) engine::DestroyImmediate(ref->gameObject());
    }
}
