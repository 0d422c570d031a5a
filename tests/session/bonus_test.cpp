// The end-of-level bonus: the moves or seconds left become bombs in batches of eight, every
// special chip on the board goes off after each batch, one at a time, until none is left; a
// tap fast-forwards it without changing its score.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/time.h"
#include "level_fixture.h"

namespace session_test {
namespace {

struct Bonus : LevelFixture {
    // A board of plain chips with no match on it, and one bomb already in place.
    void LayBoardWithABomb() {
        Lay({"RGBYRGBY", "BYRGBYRG", "RGBYRGBY", "BYRGBYRG", "RGBYRGBY", "BYRGBYRG"});
        ASSERT_TRUE(field->AddPowerup(int2{3, 2}, "SimpleBomb"));
    }
    // Runs the bonus to its end; the sizes of the batches, read from the moves as they count
    // down (0.1 s apart within a batch, longer between two).
    std::vector<int> RunBonus(float seconds) {
        engine::RoutineHandle bonus = session->StartRoutine(session->BurnLastMovesToPowerups());
        std::vector<int> batches;
        int32_t moves = session->movesCount;
        float last = -1;
        EXPECT_TRUE(RunUntil(
            [&] {
                if (session->movesCount != moves) {
                    moves = session->movesCount;
                    if (batches.empty() || engine::Time::time - last > 0.15f) batches.push_back(0);
                    ++batches.back();
                    last = engine::Time::time;
                }
                return bonus.done();
            },
            seconds))
            << "the bonus ends";
        return batches;
    }
};

TEST_F(Bonus, WhatIsLeftOfTheLimitBecomesBombsInBatchesAndEverySpecialChipGoesOff) {
    struct Case {
        const char* name;
        Limitation limitation;
        int32_t moves;
        float timeLeft;
        std::vector<int> batches;
    };
    const std::vector<Case> cases = {
        {"19 moves left", Limitation::Moves, 19, 0, {8, 8, 3}},
        {"no move left: only what is on the board goes off", Limitation::Moves, 0, 0, {}},
        {"7 seconds left: a bomb per started 3 seconds", Limitation::Time, 30, 7, {3}},
        {"half a second left", Limitation::Time, 30, 0.5f, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay({});
        LayBoardWithABomb();
        LevelProfile::main->limitation = c.limitation;
        session->movesCount = c.moves;
        session->timeLeft = c.timeLeft;
        const int eventsBefore = session->eventCount;
        made.clear();

        EXPECT_EQ(RunBonus(60), c.batches);
        EXPECT_TRUE(session->FindPowerups().empty()) << "no special chip is left on the board";
        EXPECT_GT(session->eventCount, eventsBefore) << "every detonation is an event";
        int bombs = 0;
        for (int b : c.batches)
            bombs += b;
        EXPECT_LE(static_cast<int>(made.size()), bombs);
        for (const Made& m : made)
            EXPECT_TRUE(m.kind == "SimpleBomb" || m.kind == "CrossBomb") << m.kind;
        if (c.limitation == Limitation::Moves) {
            EXPECT_EQ(session->movesCount, 0);
        } else {
            EXPECT_EQ(session->timeLeft, 0);
            EXPECT_EQ(session->movesCount, c.moves - bombs);
        }
    }
}

// No plain chip to turn into a bomb, and a special chip nothing may set off: the moves are
// spent without bombs and the bonus still ends.
TEST_F(Bonus, ABoardWithoutFreePlainChipsSpendsTheMovesAndTheBonusStillEnds) {
    Lay({"SSS", "SSS"});
    Chip* stuck = field->AddPowerup(int2{1, 1}, "CrossBomb");
    ASSERT_TRUE(stuck);
    stuck->destroyable = false;
    LevelProfile::main->limitation = Limitation::Moves;
    session->movesCount = 3;
    made.clear();
    EXPECT_EQ(RunBonus(30), (std::vector<int>{3}));
    EXPECT_EQ(session->movesCount, 0);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(stuck->destroyable == false && !stuck->destroying);
}

// Explosions that keep making special chips (a large board with few colours cascades and
// matches again and again) are played out: the bonus goes on as long as special chips come,
// well past a minute, and leaves none on the board.
TEST_F(Bonus, ExplosionsThatKeepMakingSpecialChipsArePlayedOut) {
    LayBoardWithABomb();
    LevelProfile::main->limitation = Limitation::Moves;
    session->movesCount = 0;
    const float start = engine::Time::time;
    constexpr float kRemakeFor = 70;
    engine::RoutineHandle bonus = session->StartRoutine(session->BurnLastMovesToPowerups());
    int remade = 0;
    float lastRemade = start;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Whenever the last special chip has gone off, the "cascade" makes a new one, on
            // a board filled up again so that plain chips never run out.
            if (engine::Time::time - start < kRemakeFor && session->FindPowerups().empty()) {
                for (auto& [coord, slot] : Slot::all)
                    if (!slot->chip()) Put(coord, "RGBY"[(coord.x + 2 * coord.y) % 4]);
                if (field->AddPowerup("SimpleBomb")) {
                    ++remade;
                    lastRemade = engine::Time::time;
                }
            }
            return bonus.done();
        },
        kRemakeFor + 30))
        << "the bonus ends once special chips stop coming";
    EXPECT_GT(remade, 20) << "special chips kept coming while the bonus ran";
    EXPECT_GT(engine::Time::time - start, kRemakeFor) << "the bonus was cut short";
    EXPECT_GE(engine::Time::time, lastRemade);
    EXPECT_TRUE(session->FindPowerups().empty()) << "a special chip was left on the board";
}

// Special chips out of each other's reach go off one after the other, each once the board
// has settled from the one before.
TEST_F(Bonus, TheSpecialChipsOnTheBoardGoOffOneAfterTheOther) {
    Lay({"RGBYRGBYR", "BYRGBYRGB", "RGBYRGBYR"});
    const std::vector<int2> cells = {{1, 1}, {4, 1}, {7, 1}};
    std::vector<engine::Ref<Chip>> bombs;
    for (int2 c : cells)
        bombs.emplace_back(field->AddPowerup(c, "SimpleBomb"));
    LevelProfile::main->limitation = Limitation::Moves;
    session->movesCount = 0;
    std::vector<float> wentOff(bombs.size(), -1);
    engine::RoutineHandle bonus = session->StartRoutine(session->BurnLastMovesToPowerups());
    ASSERT_TRUE(RunUntil(
        [&] {
            for (size_t i = 0; i < bombs.size(); ++i)
                if (wentOff[i] < 0 && (!bombs[i] || bombs[i]->destroying))
                    wentOff[i] = engine::Time::time;
            return bonus.done();
        },
        30));
    std::sort(wentOff.begin(), wentOff.end());
    EXPECT_GE(wentOff.front(), 0.5f) << "the first waits for a quiet board";
    for (size_t i = 1; i < wentOff.size(); ++i)
        EXPECT_GT(wentOff[i] - wentOff[i - 1], 0.5f) << "bomb " << i << " did not wait its turn";
    EXPECT_TRUE(session->FindPowerups().empty());
}

// A tap, a click or a key while the bonus runs fast-forwards the game; outside the bonus
// they do nothing, and the game runs at normal speed again once the bonus is over or the
// level is left in the middle of it. (That a fast-forwarded bonus scores the same is shown
// on a whole level in the game scene: tests/app/special_chips_in_play_test.cpp.)
TEST_F(Bonus, ATapWhileTheBonusRunsFastForwardsItUntilItEnds) {
    using engine::Input;
    auto tap = [&](bool key) {
        Input::NewFrame();
        if (key)
            Input::OnKey(Input::KeyFromName("Space"), true);
        else
            Input::OnMouseButton(0, true, {100, 100});
        Frame();
        Input::NewFrame();
        if (key)
            Input::OnKey(Input::KeyFromName("Space"), false);
        else
            Input::OnMouseButton(0, false, {100, 100});
        Frame();
        Input::NewFrame();
    };
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "a key" : "a click");
        Relay({});
        LayBoardWithABomb();
        LevelProfile::main->limitation = Limitation::Moves;
        session->movesCount = 4;
        tap(key);
        EXPECT_EQ(engine::Time::stepsPerFrame, 1) << "no bonus runs yet";
        engine::RoutineHandle bonus = session->StartRoutine(session->BurnLastMovesToPowerups());
        Frame();
        EXPECT_EQ(engine::Time::stepsPerFrame, 1) << "nothing asked for speed yet";
        tap(key);
        EXPECT_GT(engine::Time::stepsPerFrame, 1);
        ASSERT_TRUE(RunUntil([&] { return bonus.done(); }, 60));
        EXPECT_EQ(engine::Time::stepsPerFrame, 1) << "the fast-forward outlived the bonus";
    }
    // Left in the middle of a fast-forwarded bonus.
    Relay({});
    LayBoardWithABomb();
    session->movesCount = 4;
    session->StartRoutine(session->BurnLastMovesToPowerups());
    Frame();
    tap(false);
    ASSERT_GT(engine::Time::stepsPerFrame, 1);
    session->Quit();
    EXPECT_EQ(engine::Time::stepsPerFrame, 1);
    Input::Reset();
}

}  // namespace
}  // namespace session_test
