// The player's swap: kept and taken-back swaps, what they spend and count, refusals, mixes,
// the swipe entry point and the raw exchange.
#include <gtest/gtest.h>

#include <any>

#include "session_fixture.h"

using namespace session_test;

namespace {

// Drives the session's swap on a fixed 3×3 board and checks what the outcome does to the cells,
// the counters, the sounds and the onSwap results. The board offers one pair that matches and one
// that doesn't, so a test picks its outcome by the chips it passes to SwapByPlayer. That call only
// starts the swap; the tests then step frames and read the result when it has run its course, or
// on purpose half way. Counters are taken before the call and compared as a whole afterwards, and
// a test that loops over cases lays the board anew for each.
struct Swapping : SessionFixture {
    Swapping() {
        // Y R P
        // R G R   swapping (1, 1) with (1, 0) makes a red row; (0, 0) with (1, 0) makes nothing
        // B R Y
        Lay({"YRP", "RGR", "BRY"});
    }
    // Snapshot of the numbers a swap may change. The defaulted comparison covers all the fields,
    // so one EXPECT_EQ also catches a counter that moved when it should have stood still.
    struct Counters {
        int moves, swapEvent, eventCount, lastMovementId;
        bool operator==(const Counters&) const = default;
    };
    Counters Now() const {
        return {session->movesCount, session->swapEvent, session->eventCount,
                session->lastMovementId};
    }
    // Steps far enough for a swap to finish, so that cells and counters are read at rest. Tests
    // that look at a swap under way call Frame with a smaller number instead.
    void RunSwap() { Frame(30); }
};

// A component that receives a mix handler by name.
class MixReceiver : public engine::Component {
  public:
    // Kept for comparing pointers only; a received chip may be destroyed later, so they are not
    // followed.
    std::vector<Chip*> received;
    void Awake() override {
        // any_cast throws when the payload is anything but a Chip*, so this also pins the type
        // sent with the message.
        RegisterMessage("SimpleMix", [this](const std::any& a) {
            received.push_back(std::any_cast<Chip*>(a));
        });
    }
};

}  // namespace

TEST_F(Swapping, AFailedSwapGoesBackSpendsNothingAndIssuesFourMovementIds) {
    Chip* a = ChipAt(0, 0);
    Chip* b = ChipAt(1, 0);
    Counters before = Now();
    std::vector<std::string> results;
    SessionEvents::main().onSwap.push_back(
        [&](int2, int2, const std::string& r, int, int) { results.push_back(r); });
    session->SwapByPlayer(a, b, false, false);
    EXPECT_TRUE(session->swaping);
    Frame(6);
    // Half way the chips pass each other on opposite sides of the row.
    EXPECT_GT(a->transform()->position().y, At(0, 0)->transform()->position().y + 0.1f);
    EXPECT_LT(b->transform()->position().y, At(0, 0)->transform()->position().y - 0.1f);
    RunSwap();

    EXPECT_EQ(At(0, 0)->chip(), a);
    EXPECT_EQ(At(1, 0)->chip(), b);
    EXPECT_TRUE(a->transform()->localPosition == engine::Vector3::zero());
    EXPECT_TRUE(b->transform()->localPosition == engine::Vector3::zero());
    // A failed swap counts as an event, but not as a swap or a move. The chips are exchanged
    // twice, there and back, and each exchange issues two ids, which gives the 4.
    EXPECT_EQ(Now(), (Counters{before.moves, before.swapEvent, before.eventCount + 1,
                               before.lastMovementId + 4}));
    EXPECT_EQ(sounds, std::vector<std::string>{"SwapFailed"});
    EXPECT_EQ(results, std::vector<std::string>{"failed"});
    EXPECT_FALSE(session->swaping);
    EXPECT_FALSE(a->busy());
    EXPECT_FALSE(session->firstChipGeneration);
}

TEST_F(Swapping, AKeptSwapStandsAndSpendsAMoveUnlessMadeByTheBot) {
    for (bool byAI : {false, true}) {
        SCOPED_TRACE(byAI);
        // The first pass leaves the chips exchanged, so the board is laid again and the sounds
        // dropped before the bot's turn.
        Relay({"YRP", "RGR", "BRY"});
        sounds.clear();
        Chip* green = ChipAt(1, 1);
        Chip* red = ChipAt(1, 0);
        Counters before = Now();
        session->SwapByPlayer(green, red, false, byAI);
        RunSwap();
        EXPECT_EQ(At(1, 0)->chip(), green);
        EXPECT_EQ(At(1, 1)->chip(), red);
        // The player's pass costs one move, the bot's none; both count a swap and an event. The
        // chips are exchanged only once, hence 2 ids.
        EXPECT_EQ(Now(), (Counters{before.moves - (byAI ? 0 : 1), before.swapEvent + 1,
                                   before.eventCount + 1, before.lastMovementId + 2}));
        EXPECT_EQ(sounds, std::vector<std::string>{"SwapSuccess"});
        // The first chip passed gets its id first, so the partner ends with the higher one.
        EXPECT_GT(red->movementID, green->movementID);
    }
}

TEST_F(Swapping, AnUnconditionalSwapIsKeptWithoutAMatch) {
    Chip* a = ChipAt(0, 0);
    Chip* b = ChipAt(1, 0);
    // The third argument keeps the swap whatever the board says: with false this same pair goes
    // back. The move is still paid, 20 to 19.
    session->SwapByPlayer(a, b, true, false);
    RunSwap();
    EXPECT_EQ(At(1, 0)->chip(), a);
    EXPECT_EQ(session->movesCount, 19);
}

TEST_F(Swapping, RefusedSwapsChangeNothing) {
    // One reason to refuse. The default pair is the one that makes a red row, so only the arranged
    // condition can stop the swap. arrange is a plain function pointer, to which only lambdas
    // without captures convert; that is why the fixture comes in as a parameter.
    struct Case {
        const char* name;
        void (*arrange)(Swapping&);
        int2 a = {1, 1}, b = {1, 0};
    };
    const Case cases[] = {
        {"not playing", [](Swapping& f) { f.session->isPlaying = false; }},
        {"goal reached", [](Swapping& f) { f.session->iteraction = false; }},
        {"another swap runs", [](Swapping& f) { f.session->swaping = true; }},
        {"no moves left", [](Swapping& f) { f.session->movesCount = 0; }},
        {"no time left",
         [](Swapping& f) {
             // timeLeft is meant to matter under a time limit, so the limitation has to change
             // with it.
             LevelProfile::main->limitation = Limitation::Time;
             f.session->timeLeft = 0;
         }},
        {"a busy chip", [](Swapping&) { ChipAt(1, 0)->SetBusy(true); }},
        {"a chip on its way out", [](Swapping&) { ChipAt(1, 1)->destroying = true; }},
        {"a blocked cell", [](Swapping&) { PutBlock(At(1, 0)); }},
        {"no partner", [](Swapping&) {}, {1, 1}, int2::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay({"YRP", "RGR", "BRY"});
        // Undoes what earlier cases set. Without this a case could be refused for the reason of
        // the one before it and pass without testing its own.
        session->isPlaying = true;
        session->iteraction = true;
        session->swaping = false;
        session->movesCount = 20;
        LevelProfile::main->limitation = Limitation::Moves;
        sounds.clear();
        c.arrange(*this);
        // Taken after arrange, so that a block it placed belongs to the expected state.
        std::string picture = Picture();
        Counters before = Now();
        // One case sets this flag itself, so it is compared with its earlier value and not with
        // false.
        bool swaping = session->swaping;
        session->SwapByPlayer(ChipAt(c.a.x, c.a.y),
                              c.b == int2::Null ? nullptr : ChipAt(c.b.x, c.b.y), false, false);
        EXPECT_EQ(session->swaping, swaping);
        session->isPlaying = true;  // let the chips settle if anything had moved
        RunSwap();
        EXPECT_EQ(Picture(), picture);
        EXPECT_EQ(Now(), before);
        EXPECT_TRUE(sounds.empty());
    }
}

TEST_F(Swapping, TheBotStillSwapsOnceTheGoalIsReached) {
    // The same flag stops the player in the table of refusals; here the fourth argument marks the
    // bot, and the swap counts.
    session->iteraction = false;
    session->SwapByPlayer(ChipAt(1, 1), ChipAt(1, 0), false, true);
    RunSwap();
    EXPECT_EQ(session->swapEvent, 1);
}

// A level left in the middle of a swap stops the session's routines; the next level must
// not inherit a running swap or chips held busy.
TEST_F(Swapping, StoppingTheSessionMidSwapReleasesTheSwapAndTheChips) {
    Chip* a = ChipAt(0, 0);
    Chip* b = ChipAt(1, 0);
    session->SwapByPlayer(a, b, false, false);
    Frame(4);
    session->StopAllRoutines();
    // Checked before another frame is stepped: stopping the routines has to release the swap and
    // both chips by itself.
    EXPECT_FALSE(session->swaping);
    EXPECT_FALSE(a->busy());
    EXPECT_FALSE(b->busy());
    Frame(30);  // the chips find their way home by themselves
    EXPECT_EQ(At(0, 0)->chip(), a);
    EXPECT_TRUE(a->transform()->localPosition == engine::Vector3::zero());
    EXPECT_TRUE(Chip::busyList.empty());
}

TEST_F(Swapping, AChipDestroyedMidSwapEndsTheSwap) {
    Chip* a = ChipAt(0, 0);
    // A Ref can be tested after its object is gone, which a raw pointer can't; the other chip
    // survives, so a plain pointer does for it.
    engine::Ref<Chip> b = ChipAt(1, 0);
    session->SwapByPlayer(a, b, false, false);
    Frame(4);
    b->DestroyChip();
    Frame(40);
    EXPECT_FALSE(b);
    EXPECT_FALSE(session->swaping);
    EXPECT_EQ(At(0, 0)->chip(), a);
    EXPECT_EQ(session->movesCount, 20);
}

TEST_F(Swapping, AMixPairFliesOntoItsPartnerAndSpendsAMoveLater) {
    SessionAssistant::Mix mix;
    // The pair is listed as simple and cross, while the call below passes cross and simple: the
    // mix must be found in the reverse order too.
    mix.pair = {"SimpleBomb", "CrossBomb"};
    mix.function = "SimpleMix";
    session->mixes = {mix};
    Chip* cross = Kind(ChipAt(0, 0), "CrossBomb");
    Chip* simple = Kind(ChipAt(1, 0), "SimpleBomb");
    // The receiver sits on the second chip, because the mix's function is sent there as a message
    // with the first chip as its payload.
    auto* receiver = simple->gameObject()->AddComponent<MixReceiver>();
    engine::Ref<Chip> hidden = cross;
    std::vector<std::string> results;
    SessionEvents::main().onSwap.push_back(
        [&](int2, int2, const std::string& r, int, int) { results.push_back(r); });

    session->SwapByPlayer(cross, simple, false, true);
    Frame(6);
    EXPECT_TRUE(simple->transform()->localPosition == engine::Vector3::zero());  // b stays
    Frame(8);
    // After 14 frames in all the swap is over and the message has arrived, but the move isn't paid
    // yet.
    EXPECT_FALSE(session->swaping);
    EXPECT_EQ(receiver->received, std::vector<Chip*>{cross});
    EXPECT_EQ(At(1, 0)->chip(), simple);
    EXPECT_NE(At(0, 0)->chip(), cross);
    EXPECT_EQ(session->movesCount, 20);
    Frame(20);  // 0.3 s later the move is spent, even for the bot
    EXPECT_EQ(session->movesCount, 19);
    EXPECT_EQ(session->swapEvent, 1);
    EXPECT_EQ(results, std::vector<std::string>{"mix"});
    EXPECT_FALSE(hidden);
}

TEST_F(Swapping, TheSwipeSwapsWithTheNeighbourOnThatSide) {
    Chip* green = ChipAt(1, 1);
    // Bottom means y - 1, so this is the matching swap of (1, 1) with (1, 0).
    Chip::Swap(green, Side::Bottom);
    RunSwap();
    EXPECT_EQ(At(1, 0)->chip(), green);

    // Off the board or towards an empty cell: nothing.
    Chip* top = ChipAt(1, 2);
    // Destroyed at once, so the cell to the right of (1, 2) is already empty when the swipe looks
    // for a partner.
    engine::DestroyImmediate(ChipAt(2, 2)->gameObject());
    Chip::Swap(top, Side::Top);
    Chip::Swap(top, Side::Right);
    RunSwap();
    EXPECT_EQ(At(1, 2)->chip(), top);
    EXPECT_EQ(session->swapEvent, 1);
}

TEST_F(Swapping, TheRawSwapExchangesCellsAtOnce) {
    Chip* a = ChipAt(0, 0);
    // Two cells away from the first chip: the raw exchange doesn't ask for neighbours, and no
    // frame is stepped before the cells are read.
    Chip* b = ChipAt(2, 0);
    int id = session->lastMovementId;
    session->Swap(a, b);
    EXPECT_EQ(At(2, 0)->chip(), a);
    EXPECT_EQ(At(0, 0)->chip(), b);
    EXPECT_EQ(a->movementID, id + 1);
    EXPECT_EQ(b->movementID, id + 2);
    EXPECT_FALSE(a->transform()->localPosition == engine::Vector3::zero());  // still to travel

    // A chip with itself, and a pair with a block on one cell, are both turned down: the cells
    // stay as they are and no further id is issued.
    session->Swap(a, a);
    PutBlock(At(0, 0));
    session->Swap(a, b);
    EXPECT_EQ(At(2, 0)->chip(), a);
    EXPECT_EQ(session->lastMovementId, id + 2);
}
