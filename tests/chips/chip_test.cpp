// The chip base: colours, matchability, potential, destruction, the class-wide lists,
// scoring, clips and the hint flash, and the swipe entry point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../blockers/content_board.h"
#include "../board/board_fixture.h"
#include "blockers/jam.h"
#include "session/session_events.h"

using namespace board_test;

namespace {

using ChipBase = BoardFixture;
// With the game's own content, so that jam laid on a cell is real jam.
using ChipOnContent = ContentBoard;

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

// The block component lives on the slot's own object and the slot's field is set by hand, so a
// cell can hold a chip and a block together, as the caged chip further down needs.
void PutBlock(Slot* s) {
    s->block = s->gameObject()->AddComponent<TestBlock>();
}

}  // namespace

// One chip serves for all ids, because the three colour answers are read from the id at the moment
// of the call. Ids 0 to 5 are colours, -1 is uncoloured and 10 is universal.
TEST_F(ChipBase, ColourIdsTellColouredUncolouredAndUniversal) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0});
    struct Case {
        int id;
        bool colored, uncolored, universal;
    };
    // The cases sit on the edges of each range: 5 is the last colour, while 6 and 9 belong to none
    // of the three groups, so "not coloured" must not be taken to mean "uncoloured".
    for (Case c : {Case{-1, false, true, false}, Case{0, true, false, false},
                   Case{5, true, false, false}, Case{6, false, false, false},
                   Case{9, false, false, false}, Case{10, false, false, true}}) {
        chip->id = c.id;
        EXPECT_EQ(chip->IsColored(), c.colored) << c.id;
        EXPECT_EQ(chip->IsUncolored(), c.uncolored) << c.id;
        EXPECT_EQ(chip->IsUniversalColor(), c.universal) << c.id;
    }
    chip->id = -1;
    EXPECT_FALSE(chip->IsMatcheble());
    chip->id = 10;
    EXPECT_TRUE(chip->IsMatcheble());
}

TEST_F(ChipBase, BusyAndGravityPropertiesKeepTheClassLists) {
    MakeGrid(2, 1);
    Chip* a = AddChip({0, 0});
    Chip* b = AddChip({1, 0});
    // b goes busy before a, so the expected order {b, a} shows that the list keeps the order of
    // entry and not that of the cells. The repeated call for a must not add it twice.
    b->SetBusy(true);
    a->SetBusy(true);
    a->SetBusy(true);
    EXPECT_EQ(Chip::busyList.chips(), (std::vector<Chip*>{b, a}));
    b->SetBusy(false);
    EXPECT_EQ(Chip::busyList.chips(), (std::vector<Chip*>{a}));

    a->SetGravity(false);
    // Blocking twice still makes one entry, so a single SetGravity(true) is enough to release the
    // chip. These are not nested counts.
    a->SetGravity(false);
    EXPECT_EQ(Chip::gravityBlockers.size(), 1u);
    a->SetGravity(true);
    EXPECT_TRUE(Chip::gravityBlockers.empty());
}

// Every way a chip can leave the board takes it out of both lists and out of its cell.
TEST_F(ChipBase, ADestroyedChipNeverStaysInTheClassLists) {
    struct Route {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so the fixture comes in
        // as a parameter. Only the route that destroys the folder uses it.
        void (*destroy)(ChipBase&, Chip*);
    };
    // The folder route has to stay last: it takes the cells themselves away, and a route after it
    // would find no cell for its chip.
    const Route routes[] = {
        {"DestroyChip", [](ChipBase&, Chip* c) { c->DestroyChip(); }},
        {"HideChip", [](ChipBase&, Chip* c) { c->HideChip(false); }},
        {"Destroy of its object", [](ChipBase&, Chip* c) { engine::Destroy(c->gameObject()); }},
        {"DestroyImmediate of its object",
         [](ChipBase&, Chip* c) { engine::DestroyImmediate(c->gameObject()); }},
        {"Destroy of the Slots folder", [](ChipBase& f, Chip*) { engine::Destroy(f.folder); }},
    };
    int column = 0;
    MakeGrid(static_cast<int>(std::size(routes)), 1);
    for (const Route& route : routes) {
        // Both references are taken before the destruction, because a Ref turns false once its
        // object is gone, whereas a raw pointer could no longer be asked.
        engine::Ref<Slot> cell(At(column, 0));
        Chip* chip = AddChip({column++, 0});
        engine::Ref<Chip> ref(chip);
        // The chip is put into both lists first; without this the checks for empty lists would
        // pass whatever the route did.
        chip->SetBusy(true);
        chip->SetGravity(false);
        route.destroy(*this, chip);
        Frame(30);
        EXPECT_FALSE(ref) << route.name;
        EXPECT_TRUE(Chip::busyList.empty()) << route.name;
        EXPECT_TRUE(Chip::gravityBlockers.empty()) << route.name;
        // The cell outlives its chip on every route but the last, so its link can be checked only
        // if it is still there.
        if (cell) {
            EXPECT_EQ(cell->chip(), nullptr) << route.name;
        }
    }
}

TEST_F(ChipOnContent, DestroyChipRunsTheKindOnceAndCountsTheColourGoal) {
    MakeGrid(2, 1);
    Chip* chip = AddChip({0, 0}, 3);
    engine::Ref<Chip> ref(chip);
    int runs = 0;
    // The counter lives in the test and the kind only points to it, since the kind goes with the
    // chip's object before the number is read.
    chip->GetComponent<TestKind>()->runsOutside = &runs;
    session->countOfEachTargetCount[3] = 5;
    Jam::JamIt(At(0, 0), "Jam A");

    chip->DestroyChip();
    // The second call comes in the same frame, while the first destruction is still under way. It
    // must neither run the kind again nor lower the goal again: 5 becomes 4, not 3.
    chip->DestroyChip();
    // This is read before any frame passes, while the raw pointer is still good; afterwards only
    // the Ref is used.
    EXPECT_TRUE(chip->destroying);
    Frame(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(session->countOfEachTargetCount[3], 4);
    EXPECT_EQ(Jam::GetType(At(0, 0)), "Jam A");

    // A chip that carries its own jam lays that one.
    Chip* jammy = AddChip({1, 0});
    jammy->jamType = "Jam B";
    jammy->DestroyChip();
    EXPECT_EQ(Jam::GetType(At(1, 0)), "Jam B");
}

TEST_F(ChipBase, DestroyChipRunsTheDestructionOnlyOnce) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0});
    auto* kind = chip->GetComponent<TestKind>();
    // Five frames of destruction keep the chip alive past the second call, which comes after two.
    // The test above repeats the call at once; here it falls in the middle of a running
    // destruction, and the kind can still be read at the end.
    kind->destroyFrames = 5;
    chip->DestroyChip();
    Frame(2);
    chip->DestroyChip();
    EXPECT_EQ(kind->destroyingRuns, 1);
}

TEST_F(ChipBase, DestroyChipSparesChipsThatCannotGoAndHitsABlockInstead) {
    MakeGrid(2, 1);
    Chip* sugar = AddChip({0, 0});
    // An indestructible chip refuses before its destroying flag is set, so it does not look like a
    // chip on its way out.
    sugar->destroyable = false;
    sugar->DestroyChip();
    EXPECT_FALSE(sugar->destroying);

    Chip* caged = AddChip({1, 0});
    PutBlock(At(1, 0));
    // The block in the cell takes the blow in the chip's place: it counts one crush, and the chip
    // stays whole even after several frames.
    caged->DestroyChip();
    Frame(5);
    EXPECT_FALSE(caged->destroying);
    EXPECT_TRUE(caged->alive());
    EXPECT_EQ(static_cast<TestBlock*>(At(1, 0)->block.get())->crushes, 1);
}

TEST_F(ChipOnContent, HideChipShrinksTheChipAwayWithoutAnyEffect) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0}, 2);
    engine::Ref<Chip> ref(chip);
    int runs = 0;
    chip->GetComponent<TestKind>()->runsOutside = &runs;
    session->countOfEachTargetCount[2] = 3;
    chip->jamType = "Jam A";  // a destroyed chip would leave it behind
    Frame();

    chip->HideChip(true);
    // The cell is free at once, before the shrinking has even begun, so both ends of the link are
    // checked without stepping a frame. The chip's object then lives on without a cell until it
    // has shrunk.
    EXPECT_EQ(At(0, 0)->chip(), nullptr);
    EXPECT_EQ(chip->slot.get(), nullptr);
    Frame(12);  // 0.2 s
    ASSERT_TRUE(ref);
    EXPECT_LT(chip->transform()->localScale.x, 1.0f);
    EXPECT_GT(chip->transform()->localScale.x, 0.0f);
    Frame(9);  // 0.35 s: a unit chip is gone after about 0.29 s
    EXPECT_FALSE(ref);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(session->countOfEachTargetCount[2], 3);
    EXPECT_EQ(Jam::GetType(At(0, 0)), "");
    EXPECT_EQ(session->score, 0);
}

TEST_F(ChipBase, MinimizeShrinksTheScaleStraightToZero) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0});
    Frame();
    chip->Minimize();
    // Sixteen frames are about 0.27 s and eighteen are 0.3 s, so the two checks close in on the
    // moment the scale reaches zero. Unlike HideChip, Minimize leaves the chip alive at the end.
    Frame(16);
    EXPECT_GT(chip->transform()->localScale.x, 0.0f);
    Frame(2);
    EXPECT_TRUE(chip->transform()->localScale == engine::Vector3::zero());
    EXPECT_TRUE(chip->alive());
}

TEST_F(ChipBase, ParentRemoveEmptiesTheCell) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0});
    chip->ParentRemove();
    EXPECT_EQ(At(0, 0)->chip(), nullptr);
    EXPECT_EQ(chip->slot.get(), nullptr);
    chip->ParentRemove();  // no cell: nothing
}

TEST_F(ChipBase, ScoreIsTenPerUnitShownInTheChipsColour) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0}, 4);
    std::vector<int> shown;
    // The callback has to run inside SetScore, because the list it fills is compared straight
    // after the loop with no frame between.
    Slot::onScoreBubble = [&](int score, engine::Transform* at, int id) {
        EXPECT_EQ(at, chip->transform());
        EXPECT_EQ(id, 4);
        shown.push_back(score);
    };
    for (float s : {1.0f, 0.25f, 0.75f})
        chip->SetScore(s);
    // Halves go to the even number: 0.25 gives 2.5 and shows 2, while 0.75 gives 7.5 and shows 8.
    // The session's total is the sum of what was shown, 10 + 2 + 8 = 20.
    EXPECT_EQ(shown, (std::vector<int>{10, 2, 8}));
    EXPECT_EQ(session->score, 20);
}

// --- matchability while the board moves ----------------------------------------------------

struct Matchability : BoardFixture {
    Chip* chip = nullptr;
    // It never really moves. Its busy flag alone stands for motion somewhere on the board, which
    // keeps the rated chip's own state out of the question.
    Chip* mover = nullptr;
    void SetUp() override {
        MakeGrid(2, 2);  // chip at (0, 0) with an empty, lit, block-free cell on its right
        chip = AddChip({0, 0});
        mover = AddChip({0, 1});
    }
};

// The empty cell alone does not hold the chip back; it takes the empty cell and a busy chip
// together. That is why the answer turns with the mover's flag while nothing about the chip itself
// changes.
TEST_F(Matchability, AChipBesideACellAboutToBeFilledWaitsWhileAnythingMoves) {
    EXPECT_TRUE(chip->IsMatcheble());
    mover->SetBusy(true);
    EXPECT_FALSE(chip->IsMatcheble());
    mover->SetBusy(false);
    EXPECT_TRUE(chip->IsMatcheble());
}

TEST_F(Matchability, ANeighbourInShadowWithABlockOrAChipDoesNotHoldItBack) {
    mover->SetBusy(true);
    At(1, 0)->slotGravity->shadow = true;
    EXPECT_TRUE(chip->IsMatcheble());
    // The shadow is lifted again before the block goes in, so that the second answer rests on the
    // block alone.
    At(1, 0)->slotGravity->shadow = false;
    PutBlock(At(1, 0));
    EXPECT_TRUE(chip->IsMatcheble());
}

TEST_F(Matchability, AChipOffItsCentreWaitsWhileAnythingMoves) {
    mover->SetBusy(true);
    // Shadow rules out the empty neighbour as the reason to wait, which leaves the offset of 0.2
    // as the only one.
    At(1, 0)->slotGravity->shadow = true;
    chip->transform()->localPosition = {0, 0.2f, 0};
    EXPECT_FALSE(chip->IsMatcheble());
}

// Nothing is busy here, so each refusal comes from the one flag just set. The first is put back
// before the second is tried.
TEST_F(Matchability, DestroyingAndUnmatchableKindsNeverMatch) {
    chip->destroying = true;
    EXPECT_FALSE(chip->IsMatcheble());
    chip->destroying = false;
    chip->GetComponent<TestKind>()->matchable = false;
    EXPECT_FALSE(chip->IsMatcheble());
}

// --- potential -------------------------------------------------------------------------------

struct Potential : BoardFixture {
    // The goal is written to the shared level profile and stays there until the next call, so each
    // rating names its own goal.
    int Rate(FieldTarget target, Chip* chip) {
        LevelProfile::main->target = target;
        return chip->GetPotencial();
    }
};

TEST_F(Potential, PlainChipIsWorthTwoPlusTenPerBlockBesideIt) {
    MakeGrid(3, 3);
    Chip* chip = AddChip({1, 1});
    EXPECT_EQ(Rate(FieldTarget::None, chip), 2);
    PutBlock(At(1, 2));
    PutBlock(At(0, 1));
    // A wall does not hide a block: the neighbours are found by coordinate.
    At(1, 1)->SetWall(Side::Left);
    // Two blocks give 2 + 2 × 10 = 22. With blocks as the goal the base is 1 in place of 2, hence
    // 21.
    EXPECT_EQ(Rate(FieldTarget::None, chip), 22);
    EXPECT_EQ(Rate(FieldTarget::Block, chip), 21);
    EXPECT_EQ(Rate(FieldTarget::Jelly, chip), 11);
}

TEST_F(Potential, BombAddsItsOwnValueForEveryChipOfItsArea) {
    MakeGrid(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 1) AddChip({x, y});
    Chip* bomb = AddChip<TestBomb>({1, 1});
    // The area is the full 3 × 3 with the bomb itself included: 1 + 9 × 7 = 64. A jam goal leaves
    // the area out and gives the bare 1.
    EXPECT_EQ(Rate(FieldTarget::None, bomb), 64);
    EXPECT_EQ(Rate(FieldTarget::Jam, bomb), 1);
}

TEST_F(Potential, ChainedBombsCountEveryChipOnce) {
    MakeGrid(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            if (!(y == 1 && (x == 1 || x == 2))) AddChip({x, y});
    Chip* first = AddChip<TestBomb>({1, 1});
    AddChip<TestBomb>({2, 1});
    ChipList area;
    // The two areas overlap in the middle columns and each bomb lies in the other's. The list
    // passed along also has to stop repeats, or the bombs would keep calling each other; all
    // twelve cells appear once, with the starting bomb first.
    first->GetDangeredChips(area);
    EXPECT_EQ(area.size(), 12u);
    EXPECT_EQ(area.front().get(), first);
    EXPECT_EQ(Rate(FieldTarget::None, first), 1 + 12 * 7);
}

TEST_F(Potential, ColourGoalCountsColouredChipsStillWanted) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0}, 2);
    EXPECT_EQ(Rate(FieldTarget::Color, chip), 1);
    // Ten points come only while the goal for the chip's own colour is above zero: 1 at a count of
    // 0, then 1 + 10 = 11.
    session->countOfEachTargetCount[2] = 1;
    EXPECT_EQ(Rate(FieldTarget::Color, chip), 11);
    // The universal id is no single colour, so it earns no bonus although colour 2 is still
    // wanted.
    chip->id = Chip::universalColorId;
    EXPECT_EQ(Rate(FieldTarget::Color, chip), 1);
}

TEST_F(Potential, JamGoalRatesEveryChipOne) {
    MakeGrid(2, 1);
    Chip* chip = AddChip({0, 0});
    // The block would add ten under other goals; it is here to show that a jam goal ignores it.
    PutBlock(At(1, 0));
    EXPECT_EQ(Rate(FieldTarget::Jam, chip), 1);
}

// A column with a sugar-drop exit at the bottom; the rated chip sits at (0, 2).
struct SugarColumn : Potential {
    Chip* rated = nullptr;
    // Entry i goes to row 3 + i, directly above the rated chip, and an empty string leaves that
    // cell without a chip. With eight rows there is room for five entries.
    void Build(std::vector<const char*> above) {
        for (int y = 0; y < 8; ++y)
            AddSlot({0, y});
        Slot::Initialize();
        At(0, 0)->sugarDropSlot = true;
        rated = AddChip({0, 2});
        for (size_t i = 0; i < above.size(); ++i) {
            if (std::string(above[i]) == "") continue;
            Chip* c = AddChip({0, 3 + static_cast<int>(i)});
            c->chipType = above[i];
        }
    }
};

TEST_F(SugarColumn, TwoDropsAboveAndAnExitBelowMake121) {
    Build({"Sugar", "SimpleChip", "Sugar"});
    // The sum is 1, plus 10 for each of the two drops, plus 100 for the exit below. The plain chip
    // between the drops does not break the run.
    EXPECT_EQ(Rate(FieldTarget::SugarDrop, rated), 121);
}

TEST_F(SugarColumn, AGapEndsTheRunOfChipsAbove) {
    Build({"Sugar", "", "Sugar"});
    // The empty cell at row 4 stops the walk, so the drop at row 5 is not counted: 1 + 10 + 100 =
    // 111.
    EXPECT_EQ(Rate(FieldTarget::SugarDrop, rated), 111);
}

TEST_F(SugarColumn, WithoutDropsAboveTheExitAddsNothingAndADropItselfAddsNothing) {
    Build({"SimpleChip"});
    // The exit's 100 depends on a drop being above; with just a plain chip there the rating stays
    // at 1.
    EXPECT_EQ(Rate(FieldTarget::SugarDrop, rated), 1);
    rated->chipType = "Sugar";
    Build({});
    EXPECT_EQ(Rate(FieldTarget::SugarDrop, rated), 1);
}

TEST_F(Potential, SugarWalksEndOnBoardsWhoseGravityGoesRound) {
    // Two cells that fall into each other, both full of sugar.
    AddSlot({0, 0}, Side::Right);
    AddSlot({1, 0}, Side::Left);
    Slot::Initialize();
    Chip* a = AddChip({0, 0});
    AddChip({1, 0})->chipType = "Sugar";
    // What matters most is that the call returns at all, since following gravity here leads back
    // to the start. The bound asks only for the base and one drop, 1 + 10.
    EXPECT_GE(Rate(FieldTarget::SugarDrop, a), 11);
}

// --- clips, the hint flash, the swipe ----------------------------------------------------------

TEST_F(ChipBase, ClipTableKnowsOnlyClipsThatExist) {
    MakeGrid(1, 1);
    auto* o = scene.CreateGameObject("Chip");
    // The player and the kind are attached before the chip, which picks them up when it is
    // attached itself: the checks below expect its anim and its chipType to be set already.
    auto* player = o->AddComponent<engine::Animation>();
    o->AddComponent<TestKind>();
    // The chip is built by hand because its clip list must be filled before it is attached and
    // reads it. Attach then takes ownership, so from there on only the returned pointer is used.
    auto made = std::make_unique<Chip>();
    made->clips_serialized = {
        {"Awake", "test_chip_awake"}, {"Sparkle", "no such clip"}, {"Hit", "test_chip_hit"}};
    auto* chip = static_cast<Chip*>(o->Attach(std::move(made), true));
    o->transform()->SetPosition(At(0, 0)->transform()->position());
    At(0, 0)->SetChip(chip);

    EXPECT_EQ(chip->anim.get(), player);
    // Three names go in and two come out: the entry whose clip cannot be found is dropped from the
    // table and from the player alike.
    EXPECT_EQ(chip->clips.size(), 2u);
    EXPECT_EQ(player->GetClipCount(), 2);
    EXPECT_EQ(chip->chipType, "SimpleChip");
    EXPECT_TRUE(chip->IsPlaying("Awake"));  // played when the chip is created
    EXPECT_TRUE(chip->IsPlaying());

    // Playing or completing an unknown name must do nothing, and in particular must not interrupt
    // the clip that is running.
    chip->Play("Sparkle");
    chip->Complete("Sparkle");
    EXPECT_FALSE(chip->IsPlaying("Sparkle"));
    EXPECT_TRUE(chip->IsPlaying("Awake"));
    Frame(30);  // the once-clip has run out
    EXPECT_FALSE(chip->IsPlaying());
}

TEST_F(ChipBase, FlashingLastsUntilTheEventNumberChangesAndFinishesItsCycle) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0});  // its flash clip loops every 0.5 s

    // The flash is tied to the event number given here and goes on for as long as the session's
    // number stays the same.
    chip->Flashing(session->eventCount);
    Frame(132);  // 2.2 s: the clip is 0.2 s into its fifth cycle
    EXPECT_TRUE(chip->IsPlaying("Flashing"));
    session->EventCounter();
    // Now 147 frames have passed, 2.45 s, just short of the end of the cycle at 2.5 s. Six more
    // make 2.55 s, just beyond it.
    Frame(15);  // the cycle is not over yet
    EXPECT_TRUE(chip->IsPlaying("Flashing"));
    Frame(6);  // it ended at 2.5 s and went back to its start
    EXPECT_FALSE(chip->IsPlaying("Flashing"));
    EXPECT_LE(chip->anim->GetState("Flashing")->time, 0.1f);
}

TEST_F(ChipBase, SwipeHandsTheChipAndItsNeighbourToThePlayersSwap) {
    MakeGrid(2, 1);
    Chip* a = AddChip({0, 0});
    Chip* b = AddChip({1, 0});
    session->movesCount = 5;
    std::vector<std::pair<int2, int2>> swaps;
    SessionEvents::main().onSwap.push_back(
        [&](int2 from, int2 to, const std::string& result, int movesCount, int) {
            EXPECT_EQ(result, "failed") << "two chips make no match";
            EXPECT_EQ(movesCount, 5) << "a swap by the player, charged only when it stands";
            swaps.emplace_back(from, to);
        });
    auto swipe = [&](Chip* chip, Side side) {
        Chip::Swap(chip, side);
        // A failed swap plays out and back before the next swipe, so both chips are in their old
        // cells each time and the expected coordinates stay simple.
        Frame(30);  // there and back again
        EXPECT_FALSE(session->swaping);
    };
    Frame(30);  // the chips have settled in
    swipe(a, Side::Right);
    swipe(b, Side::Right);  // the edge of the board: no neighbour
    swipe(b, Side::Left);
    session->iteraction = false;
    swipe(a, Side::Right);  // a swipe is the player's, not the bot's: refused now
    session->iteraction = true;
    // This empties the cell at (1, 0) and leaves b without one, which sets up both of the last
    // refusals.
    b->ParentRemove();
    swipe(b, Side::Left);   // no cell: nothing (and the chip without a cell then goes)
    swipe(a, Side::Right);  // the neighbour is empty: the session refuses it
    // Of the six swipes only the first and the third reach the swap. The others must be refused
    // without any event, so a stray one would show up here as an extra pair.
    EXPECT_EQ(swaps, (std::vector<std::pair<int2, int2>>{{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}}));
}
