// Move search and hints.
#include <gtest/gtest.h>

#include <tuple>

#include "session_fixture.h"

using namespace session_test;

namespace {

struct Moves : SessionFixture {
    // The one move of this board: (2, 0) with (3, 0) makes the red row.
    Moves() { Lay(kOneMove); }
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

TEST_F(Moves, FindMovesTriesEverySwapInPlaceAndLeavesTheBoardAsItWas) {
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

TEST_F(Moves, NoMoveBetweenChipsOfOneColourOrThroughWallsAndBlocks) {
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

TEST_F(Moves, APairThatMixesIsAMoveWithoutAMatch) {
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

TEST_F(Moves, NoMovesWithoutABoardInPlay) {
    field->gameObject()->SetActive(false);
    EXPECT_TRUE(session->FindMoves().empty());
    field->gameObject()->SetActive(true);
    EXPECT_FALSE(session->FindMoves().empty());
    LevelProfile::main.reset();
    EXPECT_TRUE(session->FindMoves().empty());
}

TEST_F(Moves, AHintComesOncePerEventAfterFiveQuietSeconds) {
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

TEST_F(Moves, AMovingBoardPutsTheHintOff) {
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
