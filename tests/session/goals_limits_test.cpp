// Goals, limits and score: the moves a swap spends, when no swap may start, the score a
// level needs, each goal test, the extra-resources offer, the clock of timed levels, the
// share of the limit left and the stars.
#include <gtest/gtest.h>

#include "blockers/block.h"
#include "blockers/jam.h"
#include "blockers/jelly.h"
#include "chips/sugar_chip.h"
#include "level_fixture.h"

using namespace session_test;

namespace {

using Moves = LevelFixture;

// The board is used twice without being laid again, so the first swap has to be undone before the
// second can make its match. Moving the G at column 2 to column 3 of the bottom row turns R R G R
// into R R R G.
TEST_F(Moves, AKeptSwapSpendsAMoveAndAFailedOneNone) {
    LayQuietBoard();
    StartLevel();
    Frame();
    struct Swap {
        std::string result;
        int moves, swapEvent;
    };
    std::vector<Swap> swaps;
    std::vector<int> eventCounts;
    SessionEvents::main().onSwap.push_back(
        [&](int2, int2, const std::string& result, int moves, int swapEvent) {
            // Both lists grow in the same call, so index 0 is the failed swap and index 1 the kept
            // one. The event count is read here, at the moment of the report, because later
            // reactions of the board could raise it.
            swaps.push_back({result, moves, swapEvent});
            eventCounts.push_back(session->eventCount);
        });

    // G and B of the bottom row's left: no match, taken back.
    session->SwapByPlayer(ChipAt(1, 0), ChipAt(1, 1), false, false);
    // A swap plays out over several frames, so the second one starts once the first has been
    // reported.
    ASSERT_TRUE(RunUntil([&] { return swaps.size() == 1; }, 2));
    // G and R at the right of the bottom row: R R R.
    session->SwapByPlayer(ChipAt(2, 0), ChipAt(3, 0), false, false);
    ASSERT_TRUE(RunUntil([&] { return swaps.size() == 2; }, 2));

    EXPECT_EQ(swaps[0].result, "failed");
    EXPECT_EQ(swaps[0].moves, 50);
    // `swapEvent` counts kept swaps and `eventCount` counts attempts as well. StartLevel adds the
    // first event, the failed swap makes it 2 and the kept one 3, while `swapEvent` goes from 0 to
    // 1.
    EXPECT_EQ(swaps[0].swapEvent, 0);
    EXPECT_EQ(swaps[1].result, "kept");
    EXPECT_EQ(swaps[1].moves, 49);
    EXPECT_EQ(swaps[1].swapEvent, 1);
    EXPECT_EQ(eventCounts, (std::vector<int>{2, 3})) << "every swap is an event";
}

// The swap tried here is the one that would line up R R R on this board, so a refusal comes from
// the state the case sets and not from a missing match.
TEST_F(Moves, NoSwapStartsWithoutMovesOrTimeLeftOrOnceTheGoalIsReached) {
    struct Case {
        const char* name;
        Limitation limitation;
        std::function<void(SessionAssistant&)> set;
    };
    const Case cases[] = {
        {"no moves", Limitation::Moves, [](SessionAssistant& s) { s.movesCount = 0; }},
        {"no time", Limitation::Time, [](SessionAssistant& s) { s.timeLeft = 0; }},
        {"goal reached", Limitation::Moves, [](SessionAssistant& s) { s.iteraction = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay({"GBYB", "RRGR"});
        LevelProfile::main->limitation = c.limitation;
        StartLevel();
        // This has to follow StartLevel, which resets the session and starts it with fresh values,
        // such as the seconds of a timed level.
        c.set(*session);
        Chip* g = ChipAt(2, 0);
        session->SwapByPlayer(g, ChipAt(3, 0), false, false);
        EXPECT_FALSE(session->swaping);
        // Half a second of frames gives a swap that starts late the time to show itself; the chip
        // must still be the same object in the same cell.
        Frame(30);
        EXPECT_EQ(ChipAt(2, 0), g);
        EXPECT_EQ(session->swapEvent, 0);
    }
}

// A level ends won when its score target is met with the goal, or, out of limit, with at
// least the first-star score; otherwise it is lost.
TEST_F(Moves, ScoreOnlyLevelsWinAtTheThirdStarAndGoalLevelsNeedTheFirst) {
    // The fixture puts the stars at 100, 200 and 300. With moves left, a score of 250 therefore
    // does not end a score-only level, while 100 is enough once another goal is met. Out of moves,
    // the first star decides in both kinds.
    struct Case {
        const char* name;
        FieldTarget target;
        int score;
        bool spendMoves;  // the limit runs out
        bool ends;        // the level ends with moves left
        bool won;
    };
    const Case cases[] = {
        {"score-only, third star", FieldTarget::None, 300, false, true, true},
        {"score-only, second star", FieldTarget::None, 250, false, false, false},
        {"score-only out of moves, first star", FieldTarget::None, 100, true, true, true},
        {"score-only out of moves, below it", FieldTarget::None, 90, true, true, false},
        {"goal met, first star", FieldTarget::Jelly, 100, false, true, true},
        {"goal met, below it", FieldTarget::Jelly, 90, false, false, false},
        {"goal met out of moves, below it", FieldTarget::Jelly, 90, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay({"GBYB", "RRGR"});
        // `Shown` searches the whole list, so a win or lose page left from the case before would
        // count as this one's ending.
        pages.clear();
        LevelProfile::main->target = c.target;  // no jelly on the board: the goal is met
        StartLevel();
        Frame();
        session->score = c.score;
        if (c.spendMoves) session->movesCount = 0;
        RunFor(3);
        // Running out of moves can open the extra-moves offer, which holds the level in `wait`.
        // Continue goes on without taking it, so that the win or lose page can come.
        if (session->wait) session->Continue();
        // A case that must not end runs through the full 90 game seconds before this gives false.
        // The limit is that long because a win first plays the bonus for the moves left.
        const bool ended = RunUntil([&] { return ShownWin() || Shown("YouLose"); }, kWinSeconds);
        EXPECT_EQ(ended, c.ends);
        if (!ended) continue;
        EXPECT_EQ(ShownWin(), c.won);
        if (c.won && !c.spendMoves) {
            // It ended with moves left, and the end-of-level bonus spent each of them.
            EXPECT_EQ(session->movesCount, 0) << "the bonus spends every move left";
        }
    }
}

TEST_F(Moves, EachGoalTestReadsTheBoard) {
    Lay({"GBY", "RRG"});
    SessionAssistant& s = *session;
    LevelProfile::main->targetSugarDropsCount = 2;
    // The goal test is fetched and called anew each time, so each check sees the board as the
    // lines just above left it.
    auto test = [&](FieldTarget target) { return s.GoalTest(target)(); };
    EXPECT_TRUE(test(FieldTarget::None));

    auto* jelly = At(0, 0)->gameObject()->AddComponent<Jelly>();
    At(0, 0)->jelly = jelly;
    EXPECT_FALSE(test(FieldTarget::Jelly));
    // No frame runs between these checks, so the jelly has to be gone at once and not at the end
    // of a frame.
    scene.DestroyImmediate(jelly);
    EXPECT_TRUE(test(FieldTarget::Jelly));

    PutBlock(At(1, 0));  // a blocker, but not a block
    EXPECT_TRUE(test(FieldTarget::Block));
    At(2, 0)->block = At(2, 0)->gameObject()->AddComponent<Block>();
    EXPECT_FALSE(test(FieldTarget::Block));
    // Clearing the slot's reference is enough to meet the goal; the test does not destroy the
    // component itself.
    At(2, 0)->block.Reset();
    EXPECT_TRUE(test(FieldTarget::Block));

    // The entries are what is still to be collected per colour. A single 1 keeps the goal open,
    // and -2 stands for two more than were asked for.
    s.countOfEachTargetCount = {0, 0, 1, 0, 0, 0};
    EXPECT_FALSE(test(FieldTarget::Color));
    s.countOfEachTargetCount = {0, 0, 0, -2, 0, 0};
    EXPECT_TRUE(test(FieldTarget::Color)) << "more collected than needed";

    // The session's count is compared with the level's target of 2. Reaching it is not enough: the
    // drop created below sits in no slot, yet it holds the goal open as long as it exists.
    s.targetSugarDropsCount = 1;
    EXPECT_FALSE(test(FieldTarget::SugarDrop));
    s.targetSugarDropsCount = 2;
    EXPECT_TRUE(test(FieldTarget::SugarDrop));
    auto* drop = scene.CreateGameObject("Sugar")->AddComponent<SugarChip>();
    EXPECT_FALSE(test(FieldTarget::SugarDrop)) << "a drop still on the board";
    engine::DestroyImmediate(drop->gameObject());

    auto jamIt = [](Slot* slot) {
        Jam* jam = slot->gameObject()->AddComponent<Jam>();
        jam->type = "Jam A";
        slot->jam = jam;
    };
    // The jam goal needs jam in every slot. Five of the six get it here, and the one left out at
    // (1, 1) is enough to fail the test.
    for (auto& [coord, slot] : Slot::all)
        if (coord != int2{1, 1}) jamIt(slot.get());
    EXPECT_FALSE(test(FieldTarget::Jam));
    jamIt(At(1, 1));
    EXPECT_TRUE(test(FieldTarget::Jam));
}

TEST_F(Moves, TheOfferAddsFiveMovesOrFifteenSecondsOnlyForAnItem) {
    struct Case {
        Limitation limitation;
        const char* item;
        const char* offer;
    };
    for (Case c :
         {Case{Limitation::Moves, "move", "Moves"}, Case{Limitation::Time, "time", "Time"}}) {
        SCOPED_TRACE(c.item);
        Relay({"GBYB", "RRGR"});
        pages.clear();
        LevelProfile::main->limitation = c.limitation;
        std::vector<std::string> offers;
        // Assigning the list replaces the handler of the previous round, which refers to an
        // `offers` vector that no longer exists.
        SessionEvents::main().onOffer = {[&](const std::string& l) { offers.push_back(l); }};
        const bool moves = c.limitation == Limitation::Moves;
        StartLevel();
        Frame();
        if (moves)
            session->movesCount = 0;
        else
            session->timeLeft = 0.5f;
        ASSERT_TRUE(RunUntil([&] { return session->wait; }, 5));
        // The values are read once the offer is open, since the clock may have moved on from the
        // 0.5 set above. The checks below are relative to them.
        const int movesBefore = session->movesCount;
        const float timeBefore = session->timeLeft;
        EXPECT_EQ(pages.back(), "NoMoreMoves");
        EXPECT_TRUE(Played("NoMoreMoves"));
        EXPECT_EQ(offers, (std::vector<std::string>{c.offer}));

        Profile()["move"] = Profile()["time"] = 0;
        session->AddExtraMoves();
        session->AddExtraTime();
        RunFor(2);
        EXPECT_TRUE(session->wait) << "without the item the offer stays open";
        EXPECT_EQ(session->movesCount, movesBefore);
        EXPECT_EQ(session->timeLeft, timeBefore);

        // Moves for a timed level or time for a move-limited one would spend the item for
        // nothing: only the level's own kind is taken.
        Profile()["move"] = Profile()["time"] = 2;
        // The call is the wrong one for the level on purpose. Both items stay at 2, so the sum
        // stays 4.
        moves ? session->AddExtraTime() : session->AddExtraMoves();
        EXPECT_TRUE(session->wait);
        EXPECT_EQ(Profile()["move"] + Profile()["time"], 4);

        moves ? session->AddExtraMoves() : session->AddExtraTime();
        EXPECT_FALSE(session->wait);
        EXPECT_EQ(pages.back(), "Field");
        EXPECT_EQ(Profile()[c.item], 1);
        EXPECT_EQ(session->movesCount, movesBefore + (moves ? 5 : 0));
        // This is checked before another frame runs, while the clock cannot yet have taken a
        // second off the 15 added.
        EXPECT_EQ(session->timeLeft, timeBefore + (moves ? 0 : 15));
        RunFor(3);
        EXPECT_FALSE(session->limitationRoutineIsOver) << "the level goes on";
        EXPECT_TRUE(session->isPlaying);
    }
}

TEST_F(Moves, TheClockTakesWholeSecondsAndWarnsFromFiveSecondsLeft) {
    LevelProfile::main->limitation = Limitation::Time;
    LevelProfile::main->limit = 8;
    LayQuietBoard();
    std::vector<float> warnings;
    // The time left is noted as the sound plays. From a limit of 8 the clock passes 7 and 6
    // silently, then warns six times, the last at 0.
    Chip::onSoundShot = [&](const std::string& name) {
        if (name == "TimeWarrning") warnings.push_back(session->timeLeft);
    };
    StartLevel();
    EXPECT_EQ(session->timeLeft, 7) << "the first second goes at the start";
    ASSERT_TRUE(RunUntil([&] { return session->wait; }, 12));
    EXPECT_EQ(warnings, (std::vector<float>{5, 4, 3, 2, 1, 0}));
}

TEST_F(Moves, TheClockStandsStillWhileTheGameIsPausedOrSlowed) {
    LevelProfile::main->limitation = Limitation::Time;
    LevelProfile::main->limit = 60;
    LayQuietBoard();
    StartLevel();
    // Half speed must stop the clock altogether, not just slow it down, so both scales expect no
    // change at all.
    for (float scale : {0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        const float before = session->timeLeft;
        engine::Time::timeScale = scale;
        Frame(300);  // five seconds of real time
        EXPECT_EQ(session->timeLeft, before);
    }
    engine::Time::timeScale = 1;
    const float before = session->timeLeft;
    // The extra 0.05 s lets the second whole second pass for certain without coming near a third,
    // so exactly 2 are gone.
    RunFor(2.05f);
    EXPECT_EQ(session->timeLeft, before - 2);
}

TEST_F(Moves, TheShareOfTheLimitLeft) {
    struct Case {
        Limitation limitation;
        int limit, moves;
        float time, share;
    };
    // The share is not capped: 50 moves of 30 give about 1.67. The second case has 9 seconds but
    // no moves and gives 0, as a move-limited level ignores the time. A limit of 0 cannot be
    // divided by, so any moves left count as 1 and none as 0.
    for (Case c : {Case{Limitation::Moves, 30, 50, 0, 50.0f / 30},
                   Case{Limitation::Moves, 30, 0, 9, 0}, Case{Limitation::Time, 60, 0, 15, 0.25f},
                   Case{Limitation::Moves, 0, 3, 0, 1}, Case{Limitation::Moves, 0, 0, 0, 0}}) {
        LevelProfile::main->limitation = c.limitation;
        LevelProfile::main->limit = c.limit;
        session->movesCount = c.moves;
        session->timeLeft = c.time;
        EXPECT_FLOAT_EQ(session->GetResource(), c.share) << c.limit << " " << c.moves;
    }
    // The last case left limit and moves at 0, which would give 0 for a move-limited level. The 1
    // therefore comes from the kind being unknown.
    LevelProfile::main->limitation = static_cast<Limitation>(7);
    EXPECT_EQ(session->GetResource(), 1);
}

TEST_F(Moves, StarsFollowTheShownScoreAndNeverGoBack) {
    struct Step {
        double shown;
        int before, stars;
    };
    // The shown score rolls up in fractions of a point: 199.9 has not reached 200.
    for (Step s : {Step{50, 0, 0}, Step{100, 0, 1}, Step{199.9, 1, 1}, Step{200, 1, 2},
                   Step{5000, 2, 3}, Step{120, 3, 3}}) {
        EXPECT_EQ(session->RaiseStars(s.shown), s.before) << s.shown;
        EXPECT_EQ(session->stars, s.stars) << s.shown;
    }
}

// A session copied from a template runs its parts on its own values, not the original's.
TEST_F(Moves, ACopiedSessionsPartsWorkOnTheCopy) {
    LevelProfile::main->limitation = Limitation::Moves;
    LevelProfile::main->limit = 30;
    session->movesCount = 30;
    SessionAssistant copy(*session);
    copy.movesCount = 3;
    // Taken after the copy was made, so an event counted on the wrong session shows up in one of
    // the two checks at the end.
    const int events = session->eventCount;
    copy.RawShuffle({});  // a shuffle is an event
    // The copy has 3 of 30 moves. A part still tied to the original would read 30 and give 1.
    EXPECT_FLOAT_EQ(copy.GetResource(), 0.1f);
    EXPECT_FLOAT_EQ(session->GetResource(), 1);
    EXPECT_EQ(copy.eventCount, events + 1);
    EXPECT_EQ(session->eventCount, events);
}

}  // namespace
