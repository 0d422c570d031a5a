// The shuffle and its watcher.
#include <gtest/gtest.h>

#include <map>

#include "engine/random.h"
#include "session_fixture.h"

using namespace session_test;

namespace {

struct Shuffling : SessionFixture {
    Shuffling() {
        SessionEvents::main().onShuffle.push_back([this](bool forced) {
            ++shuffles;
            lastForced = forced;
        });
    }

    // No move anywhere: each row and column of the left 3 × 3 holds three colours, and
    // the right column holds a sugar drop (top), a chip in a blocked cell and a purple chip.
    void LayStuck() {
        Relay({"RGBD", "GBRY", "BRGP"});
        PutBlock(At(3, 1));
    }

    // Runs the shuffle to its end; false when it had not ended after `frames`.
    bool RunShuffle(bool forced, int frames = 400) {
        Frame();  // the session has started and set its own lose hook: count losses instead
        SessionAssistant::onShowLosePopup = [this] { ++losses; };
        auto handle = session->StartRoutine(session->Shuffle(forced));
        for (int i = 0; i < frames && !handle.done(); ++i)
            Frame();
        return handle.done();
    }

    static engine::Vector3 BoardPosition(Chip* c) {
        return Slot::folder->transform()->InverseTransformPoint(c->transform()->position());
    }

    int losses = 0;
    int shuffles = 0;
    bool lastForced = false;
};

}  // namespace

TEST_F(Shuffling, AShuffleLeavesAMoveAndNoMatchAndKeepsSugarAndBlockedChips) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        LayStuck();
        ASSERT_TRUE(session->FindMoves().empty());
        Chip* sugar = ChipAt(3, 2);
        Chip* caged = ChipAt(3, 1);
        std::map<Chip*, engine::Vector3> before;
        for (auto& [coord, ref] : Slot::all)
            before[ref->chip()] = BoardPosition(ref->chip());

        auto handle = session->StartRoutine(session->Shuffle(false));
        Frame(23);  // rearranged and about to grow back
        EXPECT_FALSE(session->isPlaying);
        EXPECT_LT(Slot::folder->transform()->localScale.x, 0.7f);
        for (auto& [chip, place] : before)  // nothing travels while the board is shrunk
            EXPECT_TRUE(BoardPosition(chip) == place);
        for (int i = 0; i < 400 && !handle.done(); ++i)
            Frame();
        ASSERT_TRUE(handle.done());
        EXPECT_TRUE(session->isPlaying);
        EXPECT_EQ(Slot::folder->transform()->localScale.x, 1.0f);
        EXPECT_EQ(Slot::folder->transform()->localRotation, 0.0f);
        EXPECT_EQ(losses, 0);

        Frame(60);  // now the chips fly to their new cells
        for (auto& [coord, ref] : Slot::all)
            EXPECT_TRUE(ref->chip()->transform()->localPosition == engine::Vector3::zero());
        EXPECT_TRUE(session->FindSolutions().empty());
        EXPECT_FALSE(session->FindMoves().empty());
        EXPECT_EQ(ChipAt(3, 2), sugar);
        EXPECT_EQ(ChipAt(3, 1), caged);
    }
}

TEST_F(Shuffling, TheWatcherShufflesOnlyABoardWithoutMovesOncePerEvent) {
    Relay({"RGBY", "GBRY", "BRYG"});  // (2, 0) with (3, 0) makes a yellow column
    session->EventCounter();
    session->StartRoutine(session->ShuffleRoutine());
    Frame(180);
    EXPECT_EQ(shuffles, 0);

    LayStuck();
    session->EventCounter();
    Frame(180);
    EXPECT_EQ(shuffles, 1);
    EXPECT_FALSE(lastForced);
    Frame(600);  // the shuffle raised the event number: looked at again, nothing to do
    EXPECT_EQ(shuffles, 1);
}

TEST_F(Shuffling, AForcedShuffleRearrangesABoardThatHasMoves) {
    Relay({"RGBY", "GBRY", "BRYG"});
    ASSERT_FALSE(session->FindMoves().empty());
    ASSERT_TRUE(RunShuffle(true));
    EXPECT_EQ(shuffles, 1);
    EXPECT_TRUE(lastForced);
    Frame(60);
    EXPECT_TRUE(session->FindSolutions().empty());
    EXPECT_FALSE(session->FindMoves().empty());
}

TEST_F(Shuffling, ABoardThatCanHoldNoMoveIsLostAfter101Rounds) {
    Relay({"RG"});
    int events = session->eventCount;
    ASSERT_TRUE(RunShuffle(false));
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(shuffles, 0);
    EXPECT_EQ(session->eventCount, events + 1 + 101);  // the first pass and 101 repairs
    EXPECT_FALSE(session->isPlaying);
    EXPECT_NEAR(Slot::folder->transform()->localScale.x, 0.6f, 1e-3f);
}

// Three chips of one colour held in blocked cells cannot be moved apart; the shuffle leaves
// them to the board scan instead of trying to break them up until the level is lost.
TEST_F(Shuffling, AMatchInBlockedCellsDoesNotLoseTheLevel) {
    Relay({"RRRY", "GBYG", "BYGB", "YGBY"});
    for (int x = 0; x < 3; ++x)
        PutBlock(At(x, 3));
    ASSERT_TRUE(RunShuffle(true));
    EXPECT_EQ(losses, 0);
    EXPECT_TRUE(session->isPlaying);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(ChipAt(x, 3)->id, R);
}

TEST_F(Shuffling, WithoutABoardThereIsNothingToShuffle) {
    Relay({"RG"});
    LevelProfile::main.reset();
    ASSERT_TRUE(RunShuffle(false));
    EXPECT_EQ(losses, 0);
    EXPECT_TRUE(session->isPlaying);
}

TEST_F(Shuffling, NoShuffleWhileTheLevelIsNotPlayed) {
    LayStuck();
    session->isPlaying = false;
    std::string picture = Picture();
    ASSERT_TRUE(RunShuffle(true));
    EXPECT_EQ(Picture(), picture);
    EXPECT_EQ(shuffles, 0);
}
