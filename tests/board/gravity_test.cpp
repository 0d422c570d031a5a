// Gravity: chips fall into empty cells along each cell's direction, wait for moving chips,
// slide diagonally only into cells no generator lights, and the shading of the board.
#include <gtest/gtest.h>

#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "board_fixture.h"
#include "core/utils.h"
#include "engine/random.h"

using namespace board_test;
using Tamsel::Utils::Utils;

namespace {

// The tests write a cell's block and shadow directly and call GravityReaction themselves, so each
// outcome comes from one known state and not from what earlier frames did.
struct Gravity : BoardFixture {
    // A fixed seed makes the random choice between two open slides repeat from run to run.
    Gravity() { engine::Random::InitState(5); }

    static Slot* At(int2 c) { return Slot::GetSlot(c); }
    // Writes the flag straight onto the cell. Reshading works the flag out anew for the board, so
    // a test uses one way or the other.
    static void Shade(int2 c, bool shadow) { At(c)->slotGravity->shadow = shadow; }

    // The link is set both ways by hand: the cell names the block and the block names its cell.
    TestBlock* PutBlock(int2 c) {
        auto* o = scene.CreateGameObject("Block", At(c)->transform());
        auto* block = o->AddComponent<TestBlock>();
        At(c)->block = block;
        block->slot = At(c);
        return block;
    }
    // The cell must hold a block. Its pointer is cleared last because it is the way to the object
    // being destroyed.
    void RemoveBlock(int2 c) {
        scene.DestroyImmediate(At(c)->block->gameObject());
        At(c)->block = nullptr;
    }
    void AddGenerator(int2 c) { At(c)->gameObject()->AddComponent<SlotGenerator>(); }

    // A chip hangs under its cell, so a local position of exactly zero is the cell's centre. Being
    // the cell's chip is not enough, since that is already true while it still moves there.
    static bool Rests(Chip* chip, int2 c) {
        return chip->slot.get() == At(c) && chip->transform()->localPosition == engine::Vector3() &&
               !chip->busy();
    }
};

// A negative n goes against the side: Step({1, 1}, Side::Bottom, -1) is (1, 2), the cell a chip
// falls from.
int2 Step(int2 c, Side side, int n = 1) {
    return c + Utils::SideOffset(side) * n;
}

constexpr Side kGravities[] = {Side::Bottom, Side::Top, Side::Left, Side::Right};

}  // namespace

TEST_F(Gravity, AChipFallsThroughEmptyCellsInItsCellsDirectionAndStopsOverABlock) {
    for (Side g : kGravities) {
        for (bool blocked : {false, true}) {
            SCOPED_TRACE(std::string(Tamsel::Utils::SideName(g)) + (blocked ? " blocked" : ""));
            // The registry is static and keeps naming destroyed cells, so it is emptied before
            // each new grid.
            Slot::all.clear();
            MakeGrid(3, 3, g);
            int2 centre(1, 1);
            // With gravity to the bottom the chip starts at (1, 2) and ends at (1, 0), or at the
            // centre (1, 1) when a block fills (1, 0).
            int2 end = Step(centre, g);
            if (blocked) PutBlock(end);
            Chip* chip = AddChip(Step(centre, g, -1));
            Frame(60);
            EXPECT_TRUE(Rests(chip, blocked ? centre : end));
            // A landed chip must also have left the shared list of busy chips.
            EXPECT_TRUE(Chip::busyList.empty());
            // Destroyed at once, not at the end of a frame, so that no old cell is alive when the
            // next round builds its grid.
            scene.DestroyImmediate(folder);
            folder = scene.CreateGameObject("Slots");
        }
    }
}

TEST_F(Gravity, AChipWaitsForTheMovingChipBelowInsteadOfSliding) {
    MakeGrid(3, 2);
    // The slide to (0, 0) is open from the start, so only the busy chip below can hold the upper
    // one back. (2, 0) stays lit, which leaves one possible target.
    Shade({0, 0}, true);
    Chip* below = AddChip({1, 0});
    Chip* chip = AddChip({1, 1});
    below->SetBusy(true);
    At({1, 1})->slotGravity->GravityReaction();
    EXPECT_EQ(chip->slot.get(), At({1, 1}));
    below->SetBusy(false);
    At({1, 1})->slotGravity->GravityReaction();
    EXPECT_EQ(chip->slot.get(), At({0, 0}));
}

TEST_F(Gravity, ARestingChipSlidesOnlyIntoAnEmptyCellInShadow) {
    MakeGrid(3, 2);
    AddChip({1, 0});
    Chip* chip = AddChip({1, 1});
    // Both diagonal cells are lit: they are refilled from above, the chip stays.
    At({1, 1})->slotGravity->GravityReaction();
    EXPECT_EQ(chip->slot.get(), At({1, 1}));
    // A shadowed cell that holds a chip takes nothing either.
    Shade({2, 0}, true);
    // Now (2, 0) is in shadow but full, and (0, 0) is empty but lit: each cell meets just one of
    // the two conditions.
    Chip* occupant = AddChip({2, 0});
    At({1, 1})->slotGravity->GravityReaction();
    EXPECT_EQ(chip->slot.get(), At({1, 1}));
    // Taking the occupant off empties (2, 0) and leaves its shadow, so both conditions hold there
    // and the chip must go right.
    occupant->ParentRemove();
    At({1, 1})->slotGravity->GravityReaction();
    EXPECT_EQ(chip->slot.get(), At({2, 0}));
}

TEST_F(Gravity, WithTwoWaysOpenEachSideIsTriedFirstHalfTheTime) {
    MakeGrid(3, 2);
    Shade({0, 0}, true);
    Shade({2, 0}, true);
    // This chip closes the straight way down, which would otherwise be taken before a slide.
    AddChip({1, 0});
    Chip* chip = AddChip({1, 1});
    int left = 0;
    constexpr int kTrials = 400;
    for (int i = 0; i < kTrials; ++i) {
        // SetChip keeps a chip's place in the world, so the chip is first moved back to the
        // centre. Zeroing the local position afterwards removes any rounding left over, which
        // could add up over the trials and stop the chip from falling.
        chip->transform()->SetPosition(At({1, 1})->transform()->position());
        At({1, 1})->SetChip(chip);
        chip->transform()->localPosition = engine::Vector3();
        At({1, 1})->slotGravity->GravityReaction();
        // Each trial must end in a slide, so the trials not counted as left went right.
        ASSERT_NE(chip->slot.get(), At({1, 1}));
        if (chip->slot.get() == At({0, 0})) ++left;
    }
    // Accepts 150 to 250 out of 400. A fair choice has a standard deviation of 10 here, so the
    // margin is five deviations.
    EXPECT_NEAR(left, kTrials / 2, 50);
}

// The slide goes from (1, 1) to (0, 0). One route goes left and then down, and wallBeside closes
// it; the other goes down and then left, and wallBelow closes that.
struct CornerCase {
    const char* name;
    bool wallBeside, wallBelow;
    bool slides;
};

TEST_F(Gravity, ASlideIsRefusedOnlyWhenWallsCloseBothRoutesRoundTheCorner) {
    const CornerCase cases[] = {
        {"open", false, false, true},
        {"wall beside the chip", true, false, true},
        {"wall beside the chip below", false, true, true},
        {"both", true, true, false},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Slot::all.clear();
        MakeGrid(2, 2);
        if (c.wallBeside) At({1, 1})->SetWall(Side::Left);
        if (c.wallBelow) At({1, 0})->SetWall(Side::Left);
        // One wall per cell keeps the diagonal link itself.
        ASSERT_EQ((*At({1, 1}))[Side::BottomLeft], At({0, 0}));
        Shade({0, 0}, true);
        AddChip({1, 0});
        Chip* chip = AddChip({1, 1});
        At({1, 1})->slotGravity->GravityReaction();
        EXPECT_EQ(chip->slot.get(), c.slides ? At({0, 0}) : At({1, 1}));
        scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
    }
}

TEST_F(Gravity, SlidesTurnWithTheCellsGravity) {
    for (Side g : kGravities) {
        for (int r : {+1, -1}) {
            SCOPED_TRACE(std::string(Tamsel::Utils::SideName(g)) + (r > 0 ? " left" : " right"));
            Slot::all.clear();
            MakeGrid(3, 3, g);
            int2 centre(1, 1);
            // One step of RotateSide is an eighth of a turn. For Side::Bottom and +1 the target is
            // the bottom left, (0, 0).
            int2 target = Step(centre, Utils::RotateSide(g, r));
            // Only the target is in shadow, so the opposite diagonal is refused and the random
            // order of the sides cannot change the result.
            Shade(target, true);
            AddChip(Step(centre, g));
            Chip* chip = AddChip(centre);
            At(centre)->slotGravity->GravityReaction();
            EXPECT_EQ(chip->slot.get(), At(target));
            scene.DestroyImmediate(folder);
            folder = scene.CreateGameObject("Slots");
        }
    }
    // Gravity to the top: the left slide aims at the top right.
    EXPECT_EQ(Utils::RotateSide(Side::Top, +1), Side::TopRight);
}

TEST_F(Gravity, NothingFallsWhileGravityIsHeldOrTheSessionIsNotPlaying) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "gravity held" : "not playing");
        Slot::all.clear();
        MakeGrid(2, 3);
        Chip* holder = AddChip({1, 0});  // resting beside the column
        Chip* chip = AddChip({0, 2});
        // One resting chip in another column is enough to hold gravity for the whole board.
        if (held)
            holder->SetGravity(false);
        else
            session->isPlaying = false;
        Frame(30);
        EXPECT_TRUE(Rests(chip, {0, 2}));
        // Both switches are put back whichever was used. The same chip then falls two cells, which
        // shows it was only held and not stuck.
        holder->SetGravity(true);
        session->isPlaying = true;
        Frame(60);
        EXPECT_TRUE(Rests(chip, {0, 0}));
        scene.DestroyImmediate(holder->gameObject());
        scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
    }
}

// --- shading ----------------------------------------------------------------------------------

TEST_F(Gravity, GeneratorsLightTheirColumnsDownToTheNextBlockOrWall) {
    MakeGrid(3, 5);
    for (int x = 0; x < 3; ++x)
        AddGenerator({x, 4});
    PutBlock({0, 4});  // a generator under a block
    PutBlock({1, 2});
    // A block and a wall end the light differently: the block's own cell (1, 2) is dark, while the
    // cell above the wall, (2, 2), is still lit.
    At({2, 2})->SetWall(Side::Bottom);
    SlotGravity::Reshading();

    auto lit = [](int x, int y) { return !At({x, y})->GetShadow(); };
    EXPECT_TRUE(lit(0, 4)) << "a generator is lit even under a block";
    for (int y = 0; y < 4; ++y)
        EXPECT_FALSE(lit(0, y)) << y;
    EXPECT_TRUE(lit(1, 4) && lit(1, 3));
    EXPECT_FALSE(lit(1, 2) || lit(1, 1) || lit(1, 0));
    EXPECT_TRUE(lit(2, 4) && lit(2, 3) && lit(2, 2));
    EXPECT_FALSE(lit(2, 1) || lit(2, 0));

    // Once the block is gone its column is refilled from above and takes no slides.
    RemoveBlock({1, 2});
    // Removing the block does not itself update the flags read here; the shading is worked out
    // again on this call.
    SlotGravity::Reshading();
    for (int y = 0; y < 5; ++y)
        EXPECT_TRUE(lit(1, y)) << y;
}

TEST_F(Gravity, TeleportsCarryTheLightIntoTheColumnUnderTheirTarget) {
    // Two parts that do not touch: a generator column ending in a teleport, and a column
    // fed only through it.
    for (int2 c : {int2(0, 2), int2(0, 1), int2(2, 2), int2(2, 1), int2(2, 0)})
        AddSlot(c);
    // The light goes from (0, 2) to (0, 1), through the teleport to (2, 2) and from there down to
    // (2, 0). Column 1 has no cells, so there is no other way across.
    AddGenerator({0, 2});
    auto* teleport = At({0, 1})->gameObject()->AddComponent<SlotTeleport>();
    teleport->target_postion = {2, 2};
    Slot::Initialize();
    SlotGravity::Reshading();
    for (int y = 0; y < 3; ++y)
        EXPECT_FALSE(At({2, y})->GetShadow()) << y;
    EXPECT_TRUE(At({2, 2})->teleportTarget);

    // Without the teleport the far column is in shadow.
    At({0, 1})->slotTeleport.Reset();
    SlotGravity::Reshading();
    for (int y = 0; y < 3; ++y)
        EXPECT_TRUE(At({2, y})->GetShadow()) << y;
    EXPECT_FALSE(At({0, 1})->GetShadow());
}

TEST_F(Gravity, AChipFallsOnlyFromItsCellsCentreInTheWorld) {
    struct Case {
        const char* name;
        float offset;      // the chip's own offset in x
        float boardScale;  // the scale of the object all cells hang under
        bool underOther;   // the chip hangs under another object on the cell's centre
        bool falls;
    };
    const Case cases[] = {
        {"on the centre", 0, 1, false, true},
        {"well off the centre", 0.3f, 1, false, false},
        {"off by less than the tolerance", 5e-6f, 1, false, true},
        // The same small offset, grown by the board's scale past the tolerance.
        {"off by a little on a scaled board", 5e-6f, 10, false, false},
        {"under another object on the centre", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slot::all.clear();
        // Set before the cells are made, and only in x and y. The chip's local offset of 5e-6
        // becomes 5e-5 in the world at scale 10, so the tolerance lies between these two values.
        folder->transform()->localScale = engine::Vector3(c.boardScale, c.boardScale, 1);
        MakeGrid(1, 2);
        Chip* chip = AddChip({0, 1});
        if (c.underOther) {
            auto* holder = scene.CreateGameObject("Holder", folder->transform());
            holder->transform()->SetPosition(At({0, 1})->transform()->position());
            // The chip still belongs to its cell but is no longer its child, so its local position
            // alone cannot tell whether it is on the centre.
            chip->transform()->SetParent(holder->transform(), false);
        }
        // Comes after the change of parent, because the offset is measured from whichever object
        // the chip hangs under.
        chip->transform()->localPosition = engine::Vector3(c.offset, 0, 0);
        At({0, 1})->slotGravity->GravityReaction();
        EXPECT_EQ(chip->slot.get(), At(c.falls ? int2{0, 0} : int2{0, 1}));
        scene.DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
    }
}
