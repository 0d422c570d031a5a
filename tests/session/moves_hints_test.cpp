// Move search and hints.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/random.h"
#include "session_fixture.h"

using namespace session_test;

namespace {

struct MoveSearch : SessionFixture {
    // The one move of this board: (2, 0) with (3, 0) makes the red row.
    MoveSearch() { Lay(kOneMove); }
    static inline const std::vector<std::string> kOneMove = {"GYBG", "BGYB", "RRGR"};

    // Everything about a chip that move search must leave as it found it.
    using Trace = std::tuple<Chip*, Slot*, engine::Transform*, engine::Vector3, int, int>;
    static std::vector<Trace> Snapshot() {
        std::vector<Trace> out;
        for (auto& [coord, ref] : Slot::all) {
            Chip* c = ref->chip();
            out.emplace_back(c, c ? c->slot.get() : nullptr, c ? c->transform()->parent() : nullptr,
                             c ? c->transform()->localPosition : engine::Vector3(),
                             c ? c->transform()->GetSiblingIndex() : -1, c ? c->movementID : -1);
        }
        return out;
    }
    static std::vector<Chip*> Flashing() {
        std::vector<Chip*> out;
        for (auto& [coord, ref] : Slot::all)
            if (Chip* c = ref->chip(); c && c->IsPlaying("Flashing")) out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(MoveSearch, FindMovesTriesEverySwapInPlaceAndLeavesTheBoardAsItWas) {
    auto before = Snapshot();
    int ids = session->lastMovementId;
    auto moves = session->FindMoves();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(session->lastMovementId, ids);

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].from, (int2{2, 0}));
    EXPECT_EQ(moves[0].to, (int2{3, 0}));
    EXPECT_EQ(moves[0].potencial, 3 * 2);
    ASSERT_TRUE(moves[0].solution);
    // The chips that would match, including the one that would be moved in.
    EXPECT_EQ(Chips(*moves[0].solution),
              (std::vector<Chip*>{ChipAt(3, 0), ChipAt(1, 0), ChipAt(0, 0)}));
}

TEST_F(MoveSearch, NoMoveBetweenChipsOfOneColourOrThroughWallsAndBlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        void (*arrange)();
    };
    const Case cases[] = {
        {"one colour", {"RRRR", "RRRR"}, [] {}},
        {"a wall between", kOneMove, [] { At(3, 0)->SetWall(Side::Left); }},
        {"a block on one", kOneMove, [] { PutBlock(At(3, 0)); }},
        {"a block on the other", kOneMove, [] { PutBlock(At(2, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay(c.picture);
        c.arrange();
        EXPECT_TRUE(session->FindMoves().empty());
    }
}

TEST_F(MoveSearch, APairThatMixesIsAMoveWithoutAMatch) {
    SessionAssistant::Mix mix;
    mix.pair = {"SimpleBomb", "CrossBomb"};
    mix.function = "SimpleMix";
    session->mixes = {mix};
    Relay({"RG", "BY"});
    Kind(ChipAt(0, 0), "CrossBomb");
    Kind(ChipAt(0, 1), "SimpleBomb");
    auto moves = session->FindMoves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].from, (int2{0, 0}));
    EXPECT_EQ(moves[0].to, (int2{0, 1}));
    EXPECT_EQ(moves[0].potencial, 100);
    EXPECT_FALSE(moves[0].solution);

    // The hint picks it and has nothing to show.
    session->ShowHint();
    Frame();
    EXPECT_TRUE(Flashing().empty());
}

TEST_F(MoveSearch, NoMovesWithoutABoardInPlay) {
    field->gameObject()->SetActive(false);
    EXPECT_TRUE(session->FindMoves().empty());
    field->gameObject()->SetActive(true);
    EXPECT_FALSE(session->FindMoves().empty());
    LevelProfile::main.reset();
    EXPECT_TRUE(session->FindMoves().empty());
}

TEST_F(MoveSearch, AHintComesOncePerEventAfterFiveQuietSeconds) {
    const std::vector<Chip*> move = {ChipAt(0, 0), ChipAt(1, 0), ChipAt(3, 0)};  // board order
    session->EventCounter();  // the level has started
    session->StartRoutine(session->ShowingHintRoutine());
    Frame(60 + 295);  // a second's pause, then not quite five quiet seconds
    EXPECT_TRUE(Flashing().empty());
    Frame(10);
    EXPECT_EQ(Flashing(), move);

    // The next event ends the flash; five quiet seconds later the next hint comes.
    session->EventCounter();
    Frame(60);
    EXPECT_TRUE(Flashing().empty());
    Frame(250);
    EXPECT_EQ(Flashing(), move);

    // Without a new event, no new hint however long the board stays quiet.
    for (Chip* c : move)
        c->Stop("Flashing");
    Frame(900);
    EXPECT_TRUE(Flashing().empty());
}

TEST_F(MoveSearch, AMovingBoardPutsTheHintOff) {
    session->EventCounter();
    session->StartRoutine(session->ShowingHintRoutine());
    Frame(60 + 240);
    ChipAt(0, 2)->SetBusy(true);
    Frame(60);
    ChipAt(0, 2)->SetBusy(false);
    Frame(240);  // four quiet seconds since the board settled
    EXPECT_TRUE(Flashing().empty());
    Frame(70);
    EXPECT_FALSE(Flashing().empty());
}

// Move search and the board scan skip cells where no match can be; on random boards they
// must find exactly what trying every swap and analysing every cell finds.
TEST_F(MoveSearch, TheSearchesFindWhatTryingEverythingFinds) {
    engine::Random::InitState(3);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> rows;
        const std::string kinds = round % 2 ? "RGBY" : "RGBUS.";
        for (int y = 0; y < 6; ++y) {
            std::string row;
            for (int x = 0; x < 7; ++x)
                row += kinds[static_cast<size_t>(
                    engine::Random::Range(0, static_cast<int>(kinds.size())))];
            rows.push_back(row);
        }
        Relay(rows);
        if (round % 3 == 0) At(3, 2)->SetWall(Side::Left);
        session->squareCombination = round % 4 != 1;

        // Every swap tried in place, as the rules describe it.
        std::vector<std::tuple<int2, int2, int>> expected;
        for (Side direction : {Side::Right, Side::Top})
            for (auto& [coord, ref] : Slot::all) {
                Slot* n = (*ref)[direction];
                Chip* a = ref->chip();
                Chip* b = n ? n->chip() : nullptr;
                if (!a || !b || a->id == b->id) continue;
                SessionAssistant::Move move{coord, n->coord, std::nullopt, 0};
                session->AnalizSwap(move);
                int value = 0;
                for (Slot* s : {ref.get(), n}) {
                    auto run = session->MatchAnaliz(s);
                    auto square = session->MatchSquareAnaliz(s);
                    auto& best =
                        square && (!run || square->potential > run->potential) ? square : run;
                    if (best) value += best->potential;
                }
                session->AnalizSwap(move);
                if (value > 0) expected.emplace_back(coord, n->coord, value);
            }
        std::vector<std::tuple<int2, int2, int>> found;
        for (auto& m : session->FindMoves())
            found.emplace_back(m.from, m.to, m.potencial);
        EXPECT_EQ(found, expected);

        size_t cells = 0;
        for (auto& [coord, ref] : Slot::all)
            cells +=
                (session->MatchAnaliz(ref) ? 1 : 0) + (session->MatchSquareAnaliz(ref) ? 1 : 0);
        EXPECT_EQ(session->FindSolutions().size(), cells);
    }
}
