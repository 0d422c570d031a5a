// The end-of-level bonus: the moves or seconds left become bombs in batches of eight, every
// special chip on the board goes off after each batch, and the bonus always comes to an end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
                    if (batches.empty() || engine::Time::time - last > 0.15f)
                        batches.push_back(0);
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
// matches again and again) cannot hold the win back for ever: the bonus stops starting new
// explosions after a while, and the win goes on.
TEST_F(Bonus, ExplosionsThatKeepMakingSpecialChipsDoNotHoldTheWinBackForEver) {
    LayBoardWithABomb();
    LevelProfile::main->limitation = Limitation::Moves;
    session->movesCount = 0;
    const float start = engine::Time::time;
    engine::RoutineHandle bonus = session->StartRoutine(session->BurnLastMovesToPowerups());
    int remade = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Whenever the last special chip has gone off, the "cascade" makes a new one.
            if (session->FindPowerups().empty() && field->AddPowerup("SimpleBomb")) ++remade;
            return bonus.done();
        },
        120))
        << "the bonus ends";
    EXPECT_GT(remade, 10) << "special chips kept coming while the bonus ran";
    EXPECT_LT(engine::Time::time - start, 60);
}

}  // namespace
}  // namespace session_test
