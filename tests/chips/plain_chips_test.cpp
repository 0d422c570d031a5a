// Plain chips, stones and sugar drops as the game's templates make them: what each kind
// answers, how each goes, and that none of them keeps the board from settling.
#include <gtest/gtest.h>

#include <cmath>

#include "../blockers/content_board.h"
#include "blockers/block.h"
#include "blockers/branch.h"
#include "blockers/crush.h"
#include "blockers/jam.h"
#include "chips/simple_chip.h"
#include "chips/stone_chip.h"
#include "chips/sugar_chip.h"
#include "engine/animation.h"

using namespace board_test;

namespace {

using PlainChips = ContentBoard;

// The order matters: the index of a key is the colour id its chip must carry, and the same id
// picks the chip's entry in countOfEachTargetCount.
const char* kColourKeys[] = {"SimpleChipRed",    "SimpleChipGreen",  "SimpleChipBlue",
                             "SimpleChipYellow", "SimpleChipPurple", "SimpleChipOrange"};

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

// A missing clip gives -1, which lies below every range tested here, so the check fails instead of
// reading through a null pointer.
float ClipLength(const std::string& name) {
    const engine::AnimationClip* clip = engine::AnimationClips::Find(name);
    return clip ? clip->length : -1;
}

}  // namespace

TEST_F(PlainChips, EveryChipTemplateCarriesItsKindColourAndClips) {
    // One cell for each case: six colours, the stone and the sugar drop, placed from left to right
    // by x.
    MakeGrid(8, 1);
    struct Case {
        const char* key;
        const char* kind;
        int id;
        bool matchable;
        int potential;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 6; ++i)
        cases.push_back({kColourKeys[i], "SimpleChip", i, true, 1});
    cases.push_back({"Stone", "Stone", Chip::uncoloredId, false, 1});
    cases.push_back({"Sugar", "Sugar", Chip::uncoloredId, false, 0});

    int x = 0;
    for (const Case& c : cases) {
        Chip* chip = Make(c.key, {x++, 0});
        ASSERT_TRUE(chip) << c.key;
        EXPECT_EQ(chip->chipType, c.kind) << c.key;
        EXPECT_EQ(chip->id, c.id) << c.key;
        EXPECT_EQ(chip->IsMatcheble(), c.matchable) << c.key;
        EXPECT_EQ(chip->GetPotencial(0), c.potential) << c.key;
        // These three clips are asked of every kind; the loop after it adds the ones the chip's
        // own logic names, so a name without a clip shows up here.
        for (const char* clip : {"Awake", "Hit", "Flashing"})
            EXPECT_TRUE(chip->clips.count(clip)) << c.key << " " << clip;
        for (const std::string& clip : dynamic_cast<IAnimateChip*>(chip->logic())->GetClipNames())
            EXPECT_TRUE(chip->clips.count(clip)) << c.key << " " << clip;
    }
    // Landing and breaking are gameplay timing: short and lively.
    EXPECT_NEAR(ClipLength("ChipHit"), 0.2f, 0.05f);
    for (const char* clip : {"ChipDestroying", "StoneDestroying"})
        EXPECT_TRUE(ClipLength(clip) >= 0.25f && ClipLength(clip) <= 0.4f) << clip;
    EXPECT_EQ(engine::AnimationClips::Find("ChipFlashing")->wrapMode, engine::WrapMode::Loop);
}

TEST_F(PlainChips, AChipStillWantedByAColourGoalFliesToItsCounterBeforeItCounts) {
    MakeGrid(2, 1);
    engine::GameObject* target = scene.CreateGameObject("ColorTargetItemRed");
    target->transform()->SetPosition({3, 5, 0});
    // Index 0 is red. Green, at index 1, is given no goal, and its entry must still read -1 at the
    // end.
    session->countOfEachTargetCount[0] = 4;
    Chip* flying = Make("SimpleChipRed", {0, 0});
    Chip* crumbling = Make("SimpleChipGreen", {1, 0});  // green is not wanted
    // The references turn empty when the chips are destroyed, while the plain pointers do not. The
    // loop below therefore asks the reference before it uses the pointer.
    engine::Ref<Chip> flyingRef(flying), crumblingRef(crumbling);
    Settle();
    engine::Vector3 greenAt = crumbling->transform()->position();

    flying->DestroyChip();
    crumbling->DestroyChip();
    Frame(2);
    flying->DestroyChip();  // a second hit while it goes changes nothing
    Frame(6);
    // One for each chip; the repeated DestroyChip must not add a third.
    EXPECT_EQ(CountOf("ChipCrush"), 2);
    bool reached = false;
    for (int i = 0; i < 120 && flyingRef; ++i) {
        Frame();
        // The frame just run may have removed the chip, so the loop condition alone does not
        // protect the reads below.
        if (!flyingRef) break;
        if (flying->transform()->position() == target->transform()->position()) reached = true;
        // The counter drops only once the chip has arrived and finished its clip.
        if (!reached) {
            EXPECT_EQ(session->countOfEachTargetCount[0], 4);
        }
        EXPECT_EQ(At(0, 0)->chip(), nullptr);  // the cell was freed at once
        if (crumblingRef) {
            EXPECT_TRUE(crumbling->transform()->position() == greenAt);
        }
    }
    EXPECT_TRUE(reached);
    EXPECT_FALSE(flyingRef);
    // One chip lowers the goal by one, 4 to 3, although it was hit twice.
    EXPECT_EQ(session->countOfEachTargetCount[0], 3);

    EXPECT_FALSE(crumblingRef);  // gone in place, long before
    EXPECT_EQ(session->countOfEachTargetCount[1], -1);
}

// The flight is timed on the unscaled clock. If it ran on game time, a flight of 0.5 seconds would
// take 2 at a scale of 0.25 and break the upper limit.
TEST_F(PlainChips, TheFlightToTheCounterTakesTheSameRealTimeAtAnyGameSpeed) {
    MakeGrid(1, 1);
    scene.CreateGameObject("ColorTargetItemBlue")->transform()->SetPosition({0, 6, 0});
    session->countOfEachTargetCount[2] = 1;
    for (float scale : {1.0f, 0.25f}) {
        engine::Time::timeScale = scale;
        engine::Random::InitState(7);  // the same flight speed both times
        Chip* chip = Make("SimpleChipBlue", {0, 0});
        engine::Ref<Chip> ref(chip);
        Settle();
        chip->DestroyChip();
        float start = -1, arrived = -1;
        for (int i = 0; i < 300 && ref; ++i) {
            Frame();
            if (!ref) break;
            float y = chip->transform()->position().y;
            // The clock starts when the chip first rises above 0, so a delay before the take-off
            // is not counted. A chip that never leaves gives a flight of 0, and one that never
            // arrives a negative one; both fail.
            if (start < 0 && y > 0) start = engine::Time::unscaledTime;
            if (arrived < 0 && std::abs(y - 6) < 1e-4f) arrived = engine::Time::unscaledTime;
        }
        float flight = arrived - start;
        EXPECT_GT(flight, 0.5f) << scale;
        EXPECT_LT(flight, 1.05f) << scale;
        // The arrival has used up the goal of one; without a new one the second chip would have no
        // counter to fly to.
        session->countOfEachTargetCount[2] = 1;
    }
    // The time scale is global and would otherwise slow down the tests that follow.
    engine::Time::timeScale = 1;
}

TEST_F(PlainChips, AStoneBreaksFromAHitBesideItScoresOnceAndLeavesCrumbs) {
    MakeGrid(3, 1);
    Chip* stone = Make("Stone", {1, 0});
    engine::Ref<Chip> ref(stone);
    Settle();
    EXPECT_FALSE(stone->IsMatcheble());

    BlockCrush({0, 0}, true, false);  // a match in the cell beside it
    BlockCrush({2, 0}, true, false);  // and another one, the same moment
    // The third hit before a single frame has passed. The stone may answer only one of them: a
    // score of 10, not 30.
    stone->DestroyChip();
    Frame(8);  // past the first crack of the stone
    // An assertion that stops the test, because the next line reads through the result of Find.
    ASSERT_EQ(ObjectsNamed("StoneCrush"), 1);
    EXPECT_EQ(scene.Find("StoneCrush")->transform()->parent(), folder->transform());
    for (int i = 0; i < 60 && ref; ++i)
        Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(session->score, 10);
    EXPECT_EQ(CountOf("StoneCrush"), 1);
    EXPECT_EQ(At(1, 0)->chip(), nullptr);
    EXPECT_TRUE(Chip::busyList.empty());
}

TEST_F(PlainChips, NothingOnTheBoardDestroysASugarDropBeforeItIsCollected) {
    MakeGrid(2, 1);
    Chip* drop = Make("Sugar", {0, 0});
    EXPECT_EQ(SugarChip::live_count, 1);
    EXPECT_EQ(CountOf("SugarCreate"), 1);
    Settle();
    drop->DestroyChip();             // a bomb, a booster
    BlockCrush({1, 0}, true, true);  // a hit beside it
    // Long enough for a destruction that starts late to show itself.
    Frame(30);
    EXPECT_FALSE(drop->destroying);
    EXPECT_EQ(At(0, 0)->chip(), drop);
    EXPECT_EQ(SugarChip::live_count, 1);
}

TEST_F(PlainChips, ASugarDropIsCollectedOnlyAtRestInAnExitOnASettledBoard) {
    MakeGrid(2, 4);
    At(0, 0)->sugarDropSlot = true;
    At(1, 0)->sugarDropSlot = true;
    // This drop has three cells to fall while the other already lies in its exit, which keeps the
    // board moving.
    Chip* a = Make("Sugar", {0, 3});
    Chip* b = Make("Sugar", {1, 0});
    // Its column ends in an exit too, but only sugar may be collected there: the chip must still
    // be alive at the end.
    Chip* other = Make("SimpleChipRed", {1, 3});
    engine::Ref<Chip> aRef(a), bRef(b);
    EXPECT_EQ(SugarChip::live_count, 2);

    // b rests in its exit from the start, but the board moves until a has landed; then
    // both go on the same frame.
    for (int i = 0; i < 300 && session->targetSugarDropsCount == 0; ++i)
        Frame();
    EXPECT_EQ(a->slot.get(), At(0, 0));
    // Zero is the middle of the cell, so the drop was not taken while still sliding in.
    EXPECT_TRUE(a->transform()->localPosition == engine::Vector3::zero());
    EXPECT_TRUE(a->destroying);
    EXPECT_TRUE(b->destroying);  // both on the same settled frame
    EXPECT_EQ(session->targetSugarDropsCount, 2);
    EXPECT_EQ(CountOf("SugarCrush"), 2);

    // They jump off the board and count until their objects are gone.
    int frames = 0;
    while ((aRef || bRef) && frames++ < 600) {
        // The live count follows the objects and not the moment of collection, so a drop in
        // mid-jump still counts.
        EXPECT_EQ(SugarChip::live_count, (aRef ? 1 : 0) + (bRef ? 1 : 0));
        Frame();
    }
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(SugarChip::live_count, 0);
    EXPECT_EQ(session->targetSugarDropsCount, 2);
    EXPECT_TRUE(Chip::busyList.empty());
    EXPECT_TRUE(other->alive());
}

TEST_F(PlainChips, PotentialOfJellyAndJamGoals) {
    MakeGrid(3, 1);
    Chip* onJelly = Make("SimpleChipRed", {0, 0});
    Chip* plain = Make("SimpleChipRed", {1, 0});
    Chip* stone = Make("Stone", {2, 0});
    PutJelly("SingleLayerJelly", {0, 0});
    Settle();

    LevelProfile::main->target = FieldTarget::Jelly;
    // 1 for the plain chip and 100 for the jelly under it; the chip without jelly stays at 1.
    EXPECT_EQ(onJelly->GetPotencial(), 101);
    EXPECT_EQ(plain->GetPotencial(), 1);
    LevelProfile::main->target = FieldTarget::Jam;
    // The jam goes under the second chip, yet a jam goal adds nothing to it, and the jelly under
    // the first no longer counts.
    Jam::JamIt(At(1, 0), "Jam A");
    for (Chip* c : {onJelly, plain, stone})
        EXPECT_EQ(c->GetPotencial(), 1);
}

// However one of these pieces goes, the board settles afterwards: nothing is left behind
// in the class-wide lists that would keep the level waiting for ever.
TEST_F(PlainChips, EveryWayOfGoingLetsTheBoardSettle) {
    // The routes are lambdas without captures, so they fit a plain function pointer and reach the
    // board only through the fixture passed in.
    struct Route {
        const char* name;
        // Sets up a 3 × 4 board, makes something go, and returns the chip that should be
        // gone afterwards (or none).
        Chip* (*run)(PlainChips&);
    };
    const Route routes[] = {
        {"a chip flying to its goal counter",
         [](PlainChips& f) {
             f.scene.CreateGameObject("ColorTargetItemRed")->transform()->SetPosition({0, 5, 0});
             f.session->countOfEachTargetCount[0] = 2;
             Chip* c = f.Make("SimpleChipRed", {1, 0});
             c->DestroyChip();
             return c;
         }},
        {"a chip on jelly and jam",
         [](PlainChips& f) {
             Chip* c = f.Make("SimpleChipGreen", {1, 0});
             f.PutJelly("Jelly", {1, 0});
             Jam::JamIt(At(1, 0), "Jam A");
             c->DestroyChip();
             JellyCrush({1, 0});
             return c;
         }},
        {"a chip destroyed while it falls",
         [](PlainChips& f) {
             // Made 2.1 above its cell, so that five frames later it is still on its way down when
             // it is destroyed.
             Chip* c = f.Make("SimpleChipBlue", {1, 0}, {0, 2.1f, 0});
             f.Frame(5);
             c->DestroyChip();
             return c;
         }},
        {"a stone broken by a hit beside it",
         [](PlainChips& f) {
             Chip* c = f.Make("Stone", {1, 0});
             f.Make("SimpleChipRed", {1, 1});
             BlockCrush({0, 0}, true, false);
             return c;
         }},
        {"a collected sugar drop",
         [](PlainChips& f) {
             // The exit is two cells below the drop, which must fall and come to rest before it is
             // collected.
             At(1, 0)->sugarDropSlot = true;
             return f.Make("Sugar", {1, 2});
         }},
        {"a block broken under falling chips",
         [](PlainChips& f) {
             f.Place<Block>("Block", {1, 0}, 1);
             f.Make("SimpleChipRed", {1, 1});
             f.Make("SimpleChipRed", {1, 2});
             f.session->EventCounter();
             BlockCrush({1, 0}, false, false);
             // The cast gives the lambda the return type Chip*; a bare nullptr would give it
             // another type, and it would no longer fit Route::run.
             return static_cast<Chip*>(nullptr);
         }},
        {"a branch broken around its chip",
         [](PlainChips& f) {
             Chip* caged = f.Make("SimpleChipRed", {1, 2});
             f.Place<Branch>("Branch", {1, 2});
             f.session->EventCounter();
             caged->DestroyChip();
             // The hit is spent on the branch, so the caged chip is not reported as one that
             // should go.
             return static_cast<Chip*>(nullptr);
         }},
        {"a chip overgrown by weed",
         [](PlainChips& f) {
             Chip* c = f.Make("SimpleChipRed", {1, 0});
             f.Place<Weed>("Weed", {0, 0});
             // The weed sits in the corner with two straight neighbours, (1, 0) and (0, 1); the
             // block takes the second.
             f.Place<Block>("Block", {0, 1}, 3);  // the chip's cell is the only room
             Weed::seed = 1;
             Weed::Grow();
             return c;
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route starts on a new board. The old one goes at once, not at the end of the frame,
        // and the slot list is emptied before MakeGrid fills it, so no route meets slots of the
        // one before.
        engine::DestroyImmediate(folder);
        Slot::all.clear();
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        MakeGrid(3, 4);
        engine::Ref<Chip> gone(route.run(*this));
        // A route that returns no chip leaves the reference empty from the start, and the loop
        // then waits for the busy list alone. The limit of 600 frames turns a chip that stays busy
        // into a failure instead of a hang.
        for (int i = 0; i < 600 && (gone || !Chip::busyList.empty()); ++i)
            Frame();
        EXPECT_FALSE(gone);
        EXPECT_GE(Settle(), 0);
        EXPECT_TRUE(Chip::busyList.empty());
        // Checked apart from the busy list: a piece left in here would go on holding up gravity on
        // a board that looks still.
        EXPECT_TRUE(Chip::gravityBlockers.empty());
    }
}
