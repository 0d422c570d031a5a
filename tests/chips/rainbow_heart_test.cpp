// The rainbow heart: six chains of bolts that hop from chip to chip and destroy what they
// leave behind, the birth guard that keeps a heart made by the current move, and the mix
// that ends every chain in a chip of the partner's kind.
#include <gtest/gtest.h>

#include <set>

#include "../blockers/content_board.h"
#include "board/field_assistant.h"
#include "chips/lightning.h"
#include "chips/rainbow_heart.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "session/session_assistant.h"
#include "special_chip_fixture.h"

using namespace board_test;

namespace {

// A stand-in for a bomb partner: it notes where it went off and in which colour.
struct Planted {
    int2 coord;
    int id;
};
std::vector<Planted> g_planted;

class HeartTestBomb : public chip_test::StandInBomb<IBomb> {
  public:
    engine::Routine Destroying() override {
        Chip* c = chip();
        if (c->slot) g_planted.push_back({c->slot->coord, c->id});
        c->ParentRemove();
        engine::Destroy(gameObject());
        co_return;
    }
    const char* typeName() const override { return "HeartTestBomb"; }
};

}  // namespace

DEWDROP_COMPONENT(HeartTestBomb)

namespace {

struct Hearts : ContentBoard {
    Hearts() {
        engine::ContentErrors errors;
        chip_test::LoadClipsOnce("RainbowHeartMatch", "clips/rainbow.json", errors);
        chip_test::LoadTemplatesOnce("RainbowHeartRed", "templates/rainbow.json", errors);
        if (!engine::Templates::Has("HeartTestBombRed"))
            engine::Templates::LoadText(
                chip_test::ColourTemplates("HeartTestBomb", "HeartTestBomb"), "heart_test.json",
                errors);
        EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
        content->Initialize();
        FieldAssistant::main.Reset();
        field = scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
        session->chipInfos = {{"SimpleBomb", "HeartTestBomb", true, ""},
                              {"RainbowHeart", "RainbowHeart", true, ""}};
        session->mixes = {
            {Tamsel::Utils::StringPair("RainbowHeart", "SimpleBomb"), "RainbowMix"},
            {Tamsel::Utils::StringPair("RainbowHeart", "RainbowHeart"), "RainbowMix"}};
        g_planted.clear();
        engine::Random::InitState(21);
        Slot::onScoreBubble = [this](int points, engine::Transform* at, int) {
            if (heart && at == heart->transform()) heartPoints += points;
        };
    }

    // A board of plain chips whose colour is given by the column.
    void FullBoard(int width, int height) {
        MakeGrid(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Make("SimpleChip" + Chip::chipTypes[x % 6], {x, y});
    }

    // Puts a heart in place of the chip at `at`, made in an earlier move than the present one.
    // The heart takes the colour of the chip it replaces (red in an empty cell).
    RainbowHeart* PutHeart(int2 at) {
        int colour = 0;
        if (Chip* old = Slot::GetSlot(at)->chip()) {
            colour = old->id;
            Slot::GetSlot(at)->SetChip(nullptr);
            engine::DestroyImmediate(old->gameObject());
        }
        Chip* c = Make("RainbowHeart" + Chip::chipTypes[colour], at);
        heart = c->GetComponent<RainbowHeart>();
        session->eventCount += 1;
        return heart.get();
    }

    int Chips() const { return static_cast<int>(scene.FindObjectsOfType<Chip>().size()); }
    // Bolts on the board; with `live`, only those not fading yet.
    int Bolts(bool live = false) const {
        int n = 0;
        for (Lightning* bolt : scene.FindObjectsOfType<Lightning>())
            if (!live || !bolt->destroing) ++n;
        return n;
    }

    // Runs until the heart has gone and the board is still; records what the chains took.
    void RunOut(float seconds = 6) {
        float until = engine::Time::time + seconds;
        while (engine::Time::time < until && (heart || !Chip::busyList.empty() || Bolts() > 0)) {
            Frame();
            if (heart) {
                if (heart->branchCount == -1 && taken < 0)
                    taken = static_cast<int>(heart->chips.size());
                if (heart->branchCount > 0) {
                    EXPECT_TRUE(Chip::gravityBlockers.contains(heart->chip()));
                    maxBolts = std::max(maxBolts, Bolts(/*live=*/true));
                }
            }
        }
        EXPECT_FALSE(heart) << "the heart never finished";
        EXPECT_TRUE(Chip::gravityBlockers.empty());
        EXPECT_EQ(Bolts(), 0) << "a bolt outlived its chain";
    }

    FieldAssistant* field = nullptr;
    engine::Ref<RainbowHeart> heart;
    int heartPoints = 0;
    int taken = -1;
    int maxBolts = 0;
};

}  // namespace

TEST_F(Hearts, OnAFullBoardTheChainsTakeEachChipOnceAndDestroyAtMostSixty) {
    FullBoard(9, 9);
    PutHeart({4, 4});
    const int before = Chips();
    heart->chip()->DestroyChip();
    RunOut();
    const int destroyed = before - 1 - Chips();
    EXPECT_LE(destroyed, 60);
    EXPECT_GE(destroyed, 30) << "six chains of up to ten hops barely got going";
    // Every chip a chain took was destroyed exactly once; the heart was first on the list.
    EXPECT_EQ(taken, destroyed + 1);
    EXPECT_LE(heartPoints, 18);
    EXPECT_EQ(heartPoints % 3, 0);
    EXPECT_GT(heartPoints, 0);
    EXPECT_GE(maxBolts, 1);
    EXPECT_LE(maxBolts, 6) << "a chain keeps one bolt at a time; the others fade";
    EXPECT_GE(CountOf("RainbowHeartCrush"), 1);
}

TEST_F(Hearts, AHeartWithNowhereToGoMakesNoHopAndStillGoes) {
    enum class Around { LoneCell, Walls, EmptyCells };
    for (Around around : {Around::LoneCell, Around::Walls, Around::EmptyCells}) {
        SCOPED_TRACE(static_cast<int>(around));
        if (around == Around::LoneCell) {
            MakeGrid(1, 1);
        } else {
            FullBoard(3, 3);
            // Walls on the four straight sides cut the corners as well.
            if (around == Around::Walls)
                for (Side side : Tamsel::Utils::Utils::straightSides)
                    Slot::GetSlot({1, 1})->SetWall(side);
            else
                for (Side side : Tamsel::Utils::Utils::allSides) {
                    Slot* n = Slot::GetSlot(int2{1, 1} + side);
                    if (Chip* c = n->chip()) {
                        n->SetChip(nullptr);
                        engine::DestroyImmediate(c->gameObject());
                    }
                }
        }
        int2 at = around == Around::LoneCell ? int2{0, 0} : int2{1, 1};
        PutHeart(at);
        const int others = Chips() - 1;
        heartPoints = 0;
        heart->chip()->DestroyChip();
        RunOut();
        EXPECT_EQ(Chips(), others);
        EXPECT_EQ(heartPoints, 0);
        EXPECT_EQ(maxBolts, 0);
        EXPECT_FALSE(Slot::GetSlot(at)->chip());

        engine::DestroyImmediate(folder);
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        Slot::all.clear();
        maxBolts = 0;
        taken = -1;
    }
}

TEST_F(Hearts, AHeartSetOffInTheMoveThatMadeItStays) {
    FullBoard(3, 3);
    PutHeart({1, 1});
    session->eventCount -= 1;  // the heart is born in this very event
    Chip* c = heart->chip();
    c->DestroyChip();
    Frame(30);
    ASSERT_TRUE(heart);
    EXPECT_FALSE(c->destroying);
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(Slot::GetSlot({1, 1})->chip(), c);
    EXPECT_EQ(Chips(), 9);
    // In a later event it goes off.
    session->eventCount += 1;
    c->DestroyChip();
    RunOut();
    EXPECT_LT(Chips(), 8);
}

TEST_F(Hearts, MixedWithABombEveryChainEndsInABombOfTheReplacedColourThatGoesOff) {
    FullBoard(9, 9);
    PutHeart({4, 4});
    Chip* bomb = field->AddPowerup({5, 4}, "SimpleBomb");
    ASSERT_TRUE(bomb);
    session->MixChips(bomb, heart->chip());
    RunOut();
    EXPECT_GE(g_planted.size(), 1u);
    EXPECT_LE(g_planted.size(), 6u);
    std::set<std::pair<int, int>> cells;
    for (const Planted& p : g_planted) {
        EXPECT_EQ(p.id, p.coord.x % 6) << "at " << p.coord.ToString();
        cells.insert({p.coord.x, p.coord.y});
    }
    EXPECT_EQ(cells.size(), g_planted.size()) << "two chains ended in the same cell";
}

TEST_F(Hearts, MixedWithAHeartItLeavesNewHeartsOnTheBoard) {
    FullBoard(9, 9);
    PutHeart({4, 4});
    engine::Ref<RainbowHeart> first = heart;
    Chip* partner = field->AddPowerup({4, 5}, "RainbowHeart");
    ASSERT_TRUE(partner);
    session->MixChips(partner, first->chip());
    RunOut();
    std::vector<RainbowHeart*> left = scene.FindObjectsOfType<RainbowHeart>();
    EXPECT_GE(left.size(), 1u);
    EXPECT_LE(left.size(), 6u);
    for (RainbowHeart* h : left) {
        Chip* c = h->chip();
        EXPECT_FALSE(c->destroying);
        ASSERT_TRUE(c->slot);
        EXPECT_EQ(c->slot->chip(), c);
        // Planted in the colour of the chip it replaced (the column's colour).
        EXPECT_EQ(c->id, c->slot->coord.x % 6) << "at " << c->slot->coord.ToString();
        EXPECT_TRUE(c->IsColored());
    }
}

// A heart is a chip of its colour: a run of its colour takes it in, a run of another colour
// stops at it, and each shipped heart carries its own colour.
TEST_F(Hearts, AHeartHasAColourAndIsMatchedOnlyByThatColour) {
    MakeGrid(5, 1);
    for (int x = 0; x < 5; ++x)
        Make(x == 2 ? "RainbowHeartRed" : "SimpleChip" + Chip::chipTypes[x < 2 ? 0 : 1], {x, 0});
    Chip* red = Slot::GetSlot({2, 0})->chip();
    ASSERT_TRUE(red);
    EXPECT_EQ(red->id, 0);
    EXPECT_EQ(red->chipType, "RainbowHeart");
    // Red, red, heart, green, green: the reds and the heart make a row of three.
    auto withReds = session->MatchAnaliz(Slot::GetSlot({0, 0}));
    ASSERT_TRUE(withReds);
    EXPECT_EQ(withReds->count, 3);
    EXPECT_EQ(withReds->id, 0);
    // The greens do not take the red heart in: two greens alone are no match.
    EXPECT_FALSE(session->MatchAnaliz(Slot::GetSlot({4, 0})));
    for (int id = 0; id < 6; ++id) {
        Chip* heart = Make("RainbowHeart" + Chip::chipTypes[id], {0, 0});
        ASSERT_TRUE(heart) << Chip::chipTypes[id];
        EXPECT_EQ(heart->id, id);
        EXPECT_FALSE(heart->IsUniversalColor());
    }
}

TEST_F(Hearts, TheWholeBoardIsInDangerAndThePotentialFollowsTheBoardSize) {
    FullBoard(3, 3);
    PutHeart({1, 1});
    EXPECT_EQ(heart->GetPotencial(), 9 / 2 + 1);
    Chip* gone = Slot::GetSlot({0, 0})->chip();
    gone->destroying = true;
    ChipList stack;
    heart->chip()->GetDangeredChips(stack);
    ASSERT_EQ(stack.size(), 8u);
    EXPECT_EQ(stack.front().get(), heart->chip());
    for (auto& c : stack)
        EXPECT_NE(c.get(), gone);
    // Asked again with the heart on the list, it adds nothing.
    heart->chip()->GetDangeredChips(stack);
    EXPECT_EQ(stack.size(), 8u);
    gone->destroying = false;
}

TEST_F(Hearts, AMixedHeartWithNowhereToGoPlantsNothingInItsOwnCell) {
    FullBoard(3, 3);
    for (Side side : Tamsel::Utils::Utils::straightSides)
        Slot::GetSlot({1, 1})->SetWall(side);
    PutHeart({1, 1});
    Chip* bomb = field->AddPowerup({0, 0}, "SimpleBomb");
    ASSERT_TRUE(bomb);
    session->MixChips(bomb, heart->chip());
    RunOut();
    EXPECT_TRUE(g_planted.empty());
    EXPECT_FALSE(Slot::GetSlot({1, 1})->chip());
    EXPECT_EQ(Chips(), 7);  // the eight around, less the hidden partner
}
