// The boosters spent during a level: the buttons, the spoon, the magic finger, the hand,
// the shaker, and which buttons a level shows.
#include <gtest/gtest.h>

#include <set>

#include "booster_fixture.h"
#include "boosters/booster_finger.h"
#include "boosters/booster_list.h"
#include "boosters/booster_shake.h"
#include "boosters/booster_switch.h"
#include "engine/physics2d.h"
#include "engine/scene.h"
#include "progression/user_profile.h"
#include "ui/cpanel.h"

using namespace booster_test;

namespace {

// The common start of the booster tests. Open has to be called from the field with stock in the
// profile and the session playing, otherwise the click does not lead to the booster page.
struct InGame : BoosterFixture {
    // Clicks the button and checks that the booster page opened with its logic object.
    void Open(BoosterButton* button, const char* logic) {
        button->button->Click();
        // A failure here leaves Open only; the calling test goes on and fails at its own checks.
        ASSERT_EQ(Page(), "Booster");
        ASSERT_TRUE(Logic(logic)) << logic;
        Run(0.2f);  // the logic waits for a quiet board first
    }
};

}  // namespace

TEST_F(InGame, TheSpoonScoopsTheTappedChipAndSpendsOneSpoon) {
    BoosterButton* spoon = MakeButton("spoon", "SpoonLogic");
    Chip* target = ChipAt(1, 1);
    engine::Ref<Chip> ref(target);
    Open(spoon, "SpoonLogic");
    EXPECT_FALSE(control->enabled()) << "no swiping while the spoon waits";
    // Kept to show that the scoop counts as exactly one event on the board.
    const int events = session->eventCount;

    Tap(1, 1);
    // Half a second after the tap the spoon is still on its way: the chip lives and nothing is
    // charged. The spoon is spent with the scoop, not with the tap.
    Run(0.5f);
    EXPECT_TRUE(ref && !ref->destroying) << "the spoon needs its moment to reach the cell";
    EXPECT_EQ(Count("spoon"), 3);
    EXPECT_EQ(CPanel::uiAnimation, 1) << "the pages stay still while the spoon scoops";
    Run(1.2f);
    EXPECT_FALSE(ref && !ref->destroying);
    EXPECT_EQ(Count("spoon"), 2);
    EXPECT_EQ(session->eventCount, events + 1);
    Run(0.5f);
    EXPECT_EQ(Page(), "Field");
    EXPECT_FALSE(Logic("SpoonLogic"));
    EXPECT_TRUE(control->enabled());
    // The hold on the pages has to be given back, or they would stay still for good.
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(InGame, TheSpoonOnAnEmptyCellStillHitsItsBlockAndIsSpent) {
    Slot* cell = At(2, 2);
    Chip* chip = cell->chip();
    // The slot is emptied before the chip dies, so it keeps no pointer to a destroyed chip.
    cell->SetChip(nullptr);
    engine::DestroyImmediate(chip->gameObject());
    PutBlock(cell);
    // A button refuses clicks while isPlaying is false, so it is set by hand after the board has
    // been changed.
    session->isPlaying = true;
    Open(MakeButton("spoon", "SpoonLogic"), "SpoonLogic");
    Tap(2, 2);
    Run(2.0f);
    EXPECT_EQ(static_cast<TestBlock*>(cell->block.get())->crushes, 1);
    EXPECT_EQ(Count("spoon"), 2);
    EXPECT_EQ(Page(), "Field");
}

TEST_F(InGame, TheSpoonIgnoresSugarDropsAndTheFingerEverythingButPlainChips) {
    // Rows are given from the top, so the first is y = 3 and "GSDR" is y = 2. The cell (1, 2)
    // therefore holds S and (2, 2) holds D, the sugar drop.
    Relay({"RGBY", "GSDR", "BYRG", "YRGB"});
    // The new board's cells have no colliders yet. Without them a tap would hit nothing, and the
    // refusals below would prove nothing.
    for (auto& [coord, ref] : Slot::all)
        ref->gameObject()->AddComponent<engine::BoxCollider2D>()->size = {0.7f, 0.7f};
    struct Case {
        const char* item;
        const char* logic;
        int x, y;  // a cell the booster refuses
    };
    const Case cases[] = {{"spoon", "SpoonLogic", 2, 2},
                          {"finger", "FingerLogic", 1, 2},
                          {"finger", "FingerLogic", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        Open(MakeButton(c.item, c.logic), c.logic);
        const std::string before = Picture();
        Tap(c.x, c.y);
        // Three seconds outlast the finger's touch of two, so a change that came late would show
        // up in the picture as well.
        Run(3.0f);
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(Count(c.item), 3);
        EXPECT_EQ(Page(), "Booster") << "still waiting for a cell it accepts";
        // The booster waits on after a refusal, so the page is left by hand; the next round needs
        // the field to open its own booster.
        ui->ShowPage("Field");
        Run(0.1f);
        EXPECT_FALSE(Logic(c.logic));
    }
}

TEST_F(InGame, LeavingTheBoosterPageEarlyDismissesTheLogicAndSpendsNothing) {
    for (const char* logic : {"SpoonLogic", "FingerLogic", "HandLogic"}) {
        SCOPED_TRACE(logic);
        // The item and the logic of a button are independent. All three logics are opened from a
        // spoon button here, so one count shows that none of them charged.
        Open(MakeButton("spoon", logic), logic);
        ui->ShowPage("Field");
        Run(0.1f);
        EXPECT_FALSE(Logic(logic));
        EXPECT_TRUE(control->enabled());
        // target gives a pointer only if the handler is exactly a plain function of this type. A
        // lambda put in by a booster would give null, so this shows that the booster's own handler
        // is gone.
        EXPECT_TRUE(ControlAssistant::swap.target<void (*)(Chip*, Side)>())
            << "the swipe is the player's swap again";
        EXPECT_EQ(Count("spoon"), 3);
    }
}

TEST_F(InGame, AButtonWithoutStockOpensTheStoreAndAMovingBoardIgnoresClicks) {
    BoosterButton* finger = MakeButton("finger", "FingerLogic");
    profile()["finger"] = 0;
    finger->button->Click();
    EXPECT_EQ(Page(), "Store");
    EXPECT_EQ(BoosterButton::boosterSelectedId, "finger");
    EXPECT_FALSE(Logic("FingerLogic"));

    ui->ShowPage("Field");
    // With stock in hand, the stopped session is the one reason left for the button to refuse.
    profile()["finger"] = 2;
    session->isPlaying = false;
    finger->button->Click();
    EXPECT_EQ(Page(), "Field");
    EXPECT_FALSE(Logic("FingerLogic"));
}

TEST_F(InGame, TheFingersRollGivesTheFourKindsInTheirShares) {
    // The shares are 35, 35, 20 and 10 percent. Each bound belongs to the kind above it: 0.349 is
    // still a SimpleBomb and 0.35 already a CrossBomb. A roll of exactly 1.0 must still give a
    // kind.
    const std::pair<float, const char*> cases[] = {{0.0f, "SimpleBomb"},   {0.349f, "SimpleBomb"},
                                                   {0.35f, "CrossBomb"},   {0.699f, "CrossBomb"},
                                                   {0.7f, "ColorBomb"},    {0.899f, "ColorBomb"},
                                                   {0.9f, "RainbowHeart"}, {1.0f, "RainbowHeart"}};
    for (auto [r, kind] : cases)
        EXPECT_EQ(BoosterFinger::KindFor(r), kind) << r;
}

TEST_F(InGame, TheFingerTurnsAPlainChipIntoASpecialChipOfItsColour) {
    Open(MakeButton("finger", "FingerLogic"), "FingerLogic");
    // The colour is read before the tap, because the special chip is a new one that takes the
    // plain chip's place.
    const int red = ChipAt(0, 3)->id;
    Tap(0, 3);
    Run(1.5f);
    EXPECT_EQ(ChipAt(0, 3)->chipType, "SimpleChip")
        << "the finger touches the chip for two seconds";
    Run(3.0f);
    const Chip* special = ChipAt(0, 3);
    ASSERT_TRUE(special);
    // The roll is random in play, so any of the four kinds is right; the colour and the charge are
    // not left to chance.
    const std::set<std::string> kinds = {"SimpleBomb", "CrossBomb", "ColorBomb", "RainbowHeart"};
    EXPECT_TRUE(kinds.count(special->chipType)) << special->chipType;
    EXPECT_EQ(special->id, red);
    EXPECT_EQ(Count("finger"), 2);
    EXPECT_EQ(Page(), "Field");
}

TEST_F(InGame, TheHandKeepsASwapWithoutAMatchAndChargesNoMove) {
    Open(MakeButton("hand", "HandLogic"), "HandLogic");
    EXPECT_TRUE(control->enabled()) << "the hand is chosen with an ordinary swipe";
    Chip* a = ChipAt(0, 0);
    Chip* b = ChipAt(1, 0);
    const int moves = session->movesCount, swaps = session->swapEvent;
    // The bottom row is YRGB, and swapping its first two chips makes no match: column 1 then reads
    // Y, Y, B, G from below, a pair but no three.
    Swipe(0, 0, {80, 0});
    Run(2.0f);
    // The pointers are compared, not the colours, so these are the same two chips in exchanged
    // places.
    EXPECT_EQ(ChipAt(1, 0), a);
    EXPECT_EQ(ChipAt(0, 0), b);
    EXPECT_EQ(session->movesCount, moves);
    EXPECT_EQ(session->swapEvent, swaps);
    EXPECT_EQ(Count("hand"), 2);
    EXPECT_EQ(Page(), "Field");
    EXPECT_TRUE(ControlAssistant::swap.target<void (*)(Chip*, Side)>());
}

TEST_F(InGame, TheHandOnTwoSpecialChipsStartsTheirMixAndChargesNoMove) {
    Chip* a = Kind(ChipAt(0, 0), "SimpleBomb");
    Chip* b = Kind(ChipAt(0, 1), "CrossBomb");
    session->mixes.push_back({{"SimpleBomb", "CrossBomb"}, "BoosterTestMix"});
    int mixed = 0;
    // Both chips listen, as the test leaves open which of them gets the message. The shared count
    // must end at 1, so the mix starts once and not once for each chip.
    b->RegisterMessage("BoosterTestMix", [&](const std::any&) { ++mixed; });
    a->RegisterMessage("BoosterTestMix", [&](const std::any&) { ++mixed; });
    Open(MakeButton("hand", "HandLogic"), "HandLogic");
    const int moves = session->movesCount, swaps = session->swapEvent;
    Swipe(0, 0, {0, 80});
    Run(2.0f);
    EXPECT_EQ(mixed, 1);
    EXPECT_EQ(session->movesCount, moves);
    EXPECT_EQ(session->swapEvent, swaps);
    EXPECT_EQ(Count("hand"), 2);
}

TEST_F(InGame, TheShakerRearrangesABoardThatHasMovesAndOnlyOnceAtATime) {
    Relay({"RRBYG", "GBRYB", "BYGRY", "YGBGR"});
    // The start board must have a move, to show that the shaker works on a board that is not
    // stuck.
    ASSERT_FALSE(session->FindMoves().empty());
    // A button of type Message has no logic object and opens no page. It sends its value, and the
    // BoosterShake added to the same object answers it.
    BoosterButton* shaker = MakeButton("shaker", "", BoosterButtonType::Message, "BoosterActivate");
    shaker->gameObject()->AddComponent<BoosterShake>();
    const std::string before = Picture();
    shaker->button->Click();
    // The second click comes before any frame has run, while the first shake is still busy, so it
    // must neither shake again nor charge.
    shaker->button->Click();
    EXPECT_TRUE(BoosterShake::busy);
    Run(3.0f);
    EXPECT_FALSE(BoosterShake::busy);
    EXPECT_NE(Picture(), before);
    // The new board must hold no finished match, which would go off by itself, and must still
    // offer a move.
    EXPECT_TRUE(session->FindSolutions().empty());
    EXPECT_FALSE(session->FindMoves().empty());
    EXPECT_EQ(Count("shaker"), 2) << "two clicks, one shake";
    EXPECT_EQ(Page(), "Field");
}

TEST_F(InGame, ALevelShowsOnlyTheButtonsMeantForItsLimit) {
    auto* bar = scene.CreateGameObject("Bar");
    // The bar stays inactive while it is filled, so the list meets a full set of buttons with
    // their masks when it is first switched on.
    bar->SetActive(false);
    struct Entry {
        const char* item;
        std::vector<Limitation> mask;
    };
    const Entry entries[] = {{"spoon", {Limitation::Moves, Limitation::Time}},
                             {"hand", {Limitation::Moves}},
                             {"shaker", {Limitation::Time}}};
    std::vector<engine::GameObject*> buttons;
    for (const Entry& e : entries) {
        BoosterButton* b = MakeButton(e.item, "");
        b->limitationMask = e.mask;
        b->transform()->SetParent(bar->transform());
        buttons.push_back(b->gameObject());
    }
    bar->AddComponent<BoosterList>();
    // The second case hides the hand and brings the shaker back, so a choice made for one limit
    // must not stick for the next.
    const std::pair<Limitation, std::vector<bool>> cases[] = {
        {Limitation::Moves, {true, true, false}}, {Limitation::Time, {true, false, true}}};
    for (auto& [limit, shown] : cases) {
        LevelProfile::main->limitation = limit;
        // The list picks its buttons when the bar is switched on, so the bar goes off and on again
        // after each change of the limit.
        bar->SetActive(false);
        bar->SetActive(true);
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->activeSelf(), shown[i]) << entries[i].item;
    }
}
