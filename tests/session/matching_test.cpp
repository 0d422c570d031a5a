// Match analysis and resolution: shapes, colours, overlaps, scores, special chips, the
// blockers beside a match, jam, and the board scan.
#include <gtest/gtest.h>

#include <tuple>

#include "blockers/block.h"
#include "blockers/branch.h"
#include "blockers/jam.h"
#include "blockers/jelly.h"
#include "chips/stone_chip.h"
#include "session_fixture.h"

using namespace session_test;

namespace {

using Matching = SessionFixture;

struct Shape {
    const char* name;
    std::vector<std::string> picture;
    int2 origin;
    bool square;  // ask the square analysis instead of the run analysis
    int count;    // 0: no match
    bool h, v;
    int2 wallLeftOf = int2::Null;
};

}  // namespace

TEST_F(Matching, ShapesFromOneCell) {
    const Shape shapes[] = {
        {"row of three", {"RRR"}, {0, 0}, false, 3, true, false},
        {"row of three from the middle", {"RRR"}, {1, 0}, false, 3, true, false},
        {"column of three", {"R", "R", "R"}, {0, 1}, false, 3, false, true},
        {"two are no match", {"RRG"}, {0, 0}, false, 0, false, false},
        {"L from its corner", {"R..", "R..", "RRR"}, {0, 0}, false, 5, true, true},
        {"T from its crossing", {"RRR", ".R.", ".R."}, {1, 2}, false, 5, true, true},
        {"plus from its centre", {".R.", "RRR", ".R."}, {1, 1}, false, 5, true, true},
        {"row with one above the origin", {"R..", "RRR"}, {0, 0}, false, 3, true, false},
        {"a wall does not stop a run", {"RRR"}, {0, 0}, false, 3, true, false, {1, 0}},
        {"another colour ends a run", {"RRGR"}, {0, 0}, false, 0, false, false},
        {"a stone starts nothing", {"SSS"}, {0, 0}, false, 0, false, false},
        {"a stone joins nothing", {"SRR"}, {1, 0}, false, 0, false, false},
        {"square", {"RR", "RR"}, {0, 0}, true, 4, false, false},
        {"a square is no run", {"RR", "RR"}, {0, 0}, false, 0, false, false},
        {"2 × 3 from the middle", {"RRR", "RRR"}, {1, 0}, true, 6, false, false},
        {"3 × 3 from the centre", {"RRR", "RRR", "RRR"}, {1, 1}, true, 9, false, false},
        {"a stone breaks a square", {"RS", "RR"}, {0, 0}, true, 0, false, false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Relay(shape.picture);
        if (shape.wallLeftOf != int2::Null)
            At(shape.wallLeftOf.x, shape.wallLeftOf.y)->SetWall(Side::Left);
        Slot* origin = At(shape.origin.x, shape.origin.y);
        auto found =
            shape.square ? session->MatchSquareAnaliz(origin) : session->MatchAnaliz(origin);
        ASSERT_EQ(found.has_value(), shape.count > 0);
        if (!found) continue;
        EXPECT_EQ(found->count, shape.count);
        EXPECT_EQ(static_cast<int>(found->chips.size()), shape.count);
        EXPECT_EQ(found->h, shape.h);
        EXPECT_EQ(found->v, shape.v);
        EXPECT_EQ(found->q, shape.square);
        EXPECT_EQ(found->id, R);
        EXPECT_EQ(int2(found->x, found->y), shape.origin);
        EXPECT_EQ(found->chips[0].get(), origin->chip());
    }
}

TEST_F(Matching, ASolutionListsTheOriginThenRightLeftUpDownAndSumsPotentials) {
    Lay({
        "..R..",
        "..R..",
        "RRRRR",
        "..R..",
        "..R..",
    });
    ChipAt(3, 2)->GetComponent<TestKind>()->potential = 5;
    auto s = session->MatchAnaliz(At(2, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(Chips(*s), (std::vector<Chip*>{ChipAt(2, 2), ChipAt(3, 2), ChipAt(4, 2), ChipAt(1, 2),
                                             ChipAt(0, 2), ChipAt(2, 3), ChipAt(2, 4), ChipAt(2, 1),
                                             ChipAt(2, 0)}));
    // Under the goal None a chip is worth 1 + its kind's own value.
    EXPECT_EQ(s->potential, 8 * 2 + (1 + 5));
}

TEST_F(Matching, SquaresNeedTheSwitch) {
    Lay({"GG", "GG"});
    session->squareCombination = false;
    EXPECT_TRUE(session->FindSolutions().empty());
    session->squareCombination = true;
    EXPECT_EQ(session->FindSolutions().size(), 4u);
}

TEST_F(Matching, TheUniversalColourJoinsAnyRunAndTakesTheBestColourAtTheOrigin) {
    Lay({
        "..B..",
        "GGUBB",
        "..B..",
    });
    auto green = session->MatchAnaliz(At(0, 1));
    ASSERT_TRUE(green);
    EXPECT_EQ(green->count, 3);
    EXPECT_EQ(green->id, G);

    Chip* universal = ChipAt(2, 1);
    auto best = session->MatchAnaliz(At(2, 1));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->id, B);  // the blue plus is worth more than the green row
    EXPECT_EQ(best->count, 5);
    EXPECT_EQ(universal->id, Chip::universalColorId);

    // Equal worth: the colour tried first wins (green before blue).
    ChipAt(2, 2)->id = Y;
    ChipAt(2, 0)->id = Y;
    best = session->MatchAnaliz(At(2, 1));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->id, G);
    EXPECT_EQ(universal->id, Chip::universalColorId);
}

TEST_F(Matching, ARunStopsBeforeAChipStillFallingIntoItsCell) {
    Lay({"RRRG"});
    Chip* falling = ChipAt(2, 0);
    falling->transform()->SetPosition(At(2, 0)->transform()->position() +
                                      engine::Vector3(0, 0.5f, 0));
    falling->SetBusy(true);
    EXPECT_FALSE(session->MatchAnaliz(At(0, 0)));
    falling->transform()->SetPosition(At(2, 0)->transform()->position());
    falling->SetBusy(false);
    EXPECT_TRUE(session->MatchAnaliz(At(0, 0)));
}

// The L outranks the lines it is made of; the blue row shares no chip and goes too.
TEST_F(Matching, OverlappingSolutionsResolveOnlyTheBetterOne) {
    Lay({
        "R...",
        "R...",
        "RRRG",
        "BBBG",
    });
    auto found = session->FindSolutions();
    EXPECT_EQ(found.size(), 8u);
    session->MatchSolutions(found);
    EXPECT_EQ(session->eventCount, 2);
    for (int2 c : {int2{0, 3}, int2{0, 2}, int2{0, 1}, int2{1, 1}, int2{2, 1}, int2{0, 0},
                   int2{1, 0}, int2{2, 0}})
        EXPECT_TRUE(ChipAt(c.x, c.y)->destroying) << c.ToString();
    EXPECT_FALSE(ChipAt(3, 1)->destroying);
    EXPECT_EQ(session->score, 5 * 8 + 3 * 3);
}

TEST_F(Matching, PointsPerChipGrowWithTheMatch) {
    const int perChip[] = {3, 5, 8, 13, 23};
    for (int count = 3; count <= 7; ++count) {
        SCOPED_TRACE(count);
        session->score = 0;
        Relay({std::string(static_cast<size_t>(count), 'Y') + "G"});
        session->MatchSolutions(session->FindSolutions());
        EXPECT_EQ(session->score, count * perChip[count - 3]);
    }
}

TEST_F(Matching, SpecialChipsByPriorityAtThePlainChipThatMovedLast) {
    SessionAssistant::Combinations cross, simple, square;
    cross.priority = 1;
    cross.chip = "CrossBomb";
    cross.minCount = 5;
    simple.priority = 2;
    simple.chip = "SimpleBomb";
    simple.vertical = false;
    square.priority = 3;
    square.chip = "Ladybird";
    square.square = true;
    session->combinations = {square, simple, cross};
    session->SortCombinations();

    struct Case {
        const char* name;
        std::vector<std::string> picture;
        int2 moved;        // the chip given the newest movement id
        const char* kind;  // nullptr: nothing is made
    };
    const Case cases[] = {
        {"L of five", {"P..", "P..", "PPP"}, {2, 0}, "CrossBomb"},
        {"row of four", {"PPPP"}, {1, 0}, "SimpleBomb"},
        {"column of four: no rule wants it", {"P", "P", "P", "P"}, {0, 1}, nullptr},
        {"row of three", {"PPP"}, {0, 0}, nullptr},
        {"square", {"PP", "PP"}, {1, 1}, "Ladybird"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        Relay(c.picture);
        ChipAt(c.moved.x, c.moved.y)->movementID = session->GetMovementID();
        session->MatchSolutions(session->FindSolutions());
        if (!c.kind) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].kind, c.kind);
        EXPECT_EQ(made[0].coord, c.moved);
        EXPECT_EQ(made[0].id, P);
    }

    // The newest chip is special itself: the newest plain chip turns instead.
    made.clear();
    Relay({"PPPP"});
    Kind(ChipAt(1, 0), "ColorBomb")->movementID = 3;
    ChipAt(3, 0)->movementID = 2;
    ChipAt(0, 0)->movementID = 1;
    session->MatchSolutions(session->FindSolutions());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].coord, (int2{3, 0}));
}

TEST_F(Matching, AMatchOfSpecialChipsMakesNoSpecialChip) {
    SessionAssistant::Combinations simple;
    simple.chip = "SimpleBomb";
    simple.vertical = false;
    session->combinations = {simple};
    Lay({"RRRR"});
    for (int x = 0; x < 4; ++x)
        Kind(ChipAt(x, 0), "ColorBomb");
    session->MatchSolutions(session->FindSolutions());
    EXPECT_EQ(session->eventCount, 1);
    EXPECT_TRUE(made.empty());
}

// A match wears down what is beside it: a block beside two chips of one match loses one
// level (blocks take one unforced hit per event), a stone beside it breaks, the jelly under
// a matched chip loses a layer. A matched chip in a blocked cell hits that blocker instead
// and stays (a branch, which the cells beside it cannot wear down).
TEST_F(Matching, AMatchHitsTheBlockersBesideItOncePerMatch) {
    Lay({
        "..G.",
        "..G.",
        "GGGY",
    });
    auto* block = At(1, 1)->gameObject()->AddComponent<Block>();
    block->slot = At(1, 1);
    block->level = 3;
    At(1, 1)->block = block;
    block->Initialize();
    engine::Ref<Chip> stone = AddChip<StoneChip>({3, 1}, Chip::uncoloredId);
    auto* jelly = At(0, 0)->gameObject()->AddComponent<Jelly>();
    jelly->level = 2;
    At(0, 0)->jelly = jelly;
    Chip* caged = ChipAt(2, 2);
    auto* branch = At(2, 2)->gameObject()->AddComponent<Branch>();
    branch->slot = At(2, 2);
    At(2, 2)->block = branch;
    branch->Initialize();

    session->MatchSolutions(session->FindSolutions());
    EXPECT_EQ(session->eventCount, 1);
    EXPECT_EQ(block->level, 2);
    EXPECT_TRUE(stone->destroying);
    EXPECT_EQ(jelly->level, 1);
    EXPECT_FALSE(At(2, 2)->block);  // the branch broke, its chip is free now
    EXPECT_FALSE(caged->destroying);
}

TEST_F(Matching, AJamLevelSpreadsJamAToTheWholeMatch) {
    for (FieldTarget target : {FieldTarget::Jam, FieldTarget::None}) {
        LevelProfile::main->target = target;
        Relay({"BBB", "RGR"});
        Jam* jam = At(2, 1)->gameObject()->AddComponent<Jam>();
        jam->type = "Jam A";
        At(2, 1)->jam = jam;
        session->MatchSolutions(session->FindSolutions());
        // Elsewhere each chip leaves only the jam of its own cell.
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ChipAt(x, 1)->jamType, target == FieldTarget::Jam || x == 2 ? "Jam A" : "");
    }
}

// The match reads the jam that lies on the board's cells.
TEST_F(Matching, AMatchTouchingJamOnTheBoardSpreadsIt) {
    LevelProfile::main->target = FieldTarget::Jam;
    Relay({"BBB", "RGR"});
    Jam* jam = At(2, 1)->gameObject()->AddComponent<Jam>();
    jam->type = "Jam A";
    At(2, 1)->jam = jam;
    session->MatchSolutions(session->FindSolutions());
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(ChipAt(x, 1)->jamType, "Jam A") << x;
}

TEST_F(Matching, AStaleSolutionEndsThePass) {
    Lay({
        "RRR",
        "GGG",
        "BBB",
    });
    session->squareCombination = false;
    std::vector<Solution> list = {*session->MatchAnaliz(At(0, 0)), *session->MatchAnaliz(At(0, 1)),
                                  *session->MatchAnaliz(At(0, 2))};
    list[0].potential = 10;
    list[1].potential = 20;
    list[2].potential = 30;
    ChipAt(2, 1)->destroying = true;  // the green row went stale since the scan
    session->MatchSolutions(list);
    EXPECT_TRUE(ChipAt(0, 2)->destroying);
    EXPECT_FALSE(ChipAt(0, 1)->destroying);
    EXPECT_FALSE(ChipAt(0, 0)->destroying);  // left for a later scan
    EXPECT_EQ(session->eventCount, 2);       // the stale one still counted its event
}

TEST_F(Matching, TheScanWaitsForMovementThenAFifthOfASecond) {
    Lay({"RRR"});
    std::vector<std::tuple<int, int, int>> resolved;  // count, row, column
    SessionEvents::main().onMatch.push_back([&](int, int, int, int count, int h, int v, bool, int,
                                                int) { resolved.emplace_back(count, h, v); });
    session->StartRoutine(session->FindingSolutionsRoutine());
    Frame(60);
    EXPECT_TRUE(resolved.empty());  // nothing has moved: no scan

    // A movement while the level is not played is kept for when play resumes.
    session->isPlaying = false;
    session->GetMovementID();
    Frame(30);
    EXPECT_TRUE(resolved.empty());
    session->isPlaying = true;
    Frame(10);
    EXPECT_TRUE(resolved.empty());
    Frame(6);
    EXPECT_EQ(resolved, (std::vector<std::tuple<int, int, int>>{{3, 3, 0}}));
    EXPECT_EQ(session->matchCount, 1);
}

TEST_F(Matching, FindPowerupsListsTheSpecialChips) {
    Lay({"RG."});
    Chip* bomb = AddChip<TestBomb>({2, 0}, B);
    EXPECT_EQ(session->FindPowerups(), std::vector<Chip*>{bomb});
}
