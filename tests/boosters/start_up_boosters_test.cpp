// The start-up boosters: equipping them on the level popup, their lock, and their releases
// over a level once its board is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "booster_fixture.h"
#include "boosters/su_booster_button.h"
#include "boosters/su_booster_locker.h"
#include "boosters/su_boosters.h"
#include "engine/ui/image.h"
#include "progression/user_profile.h"

using namespace booster_test;

namespace {

// Equips start-up boosters through the toggles of the level popup, then watches them act on a
// board. The two halves meet in SUBoosterButton::bag, the shared list of equipped ids: a click
// adds or removes an id there, while Release fills it directly and calls the hook in
// FieldAssistant::links that turns it into booster objects under the board root. From then on the
// tests change the moves or time left in the session, let the scene run and compare the booster's
// count with the chips on the board.
struct StartUp : BoosterFixture {
    StartUp() {
        // Two of each, so that spending one leaves a stock of 1, which differs from both an
        // unspent and an empty one.
        for (const char* id : {"bombs", "rainbow", "ladybird"})
            profile()[id] = 2;
        LevelProfile::main->limitation = Limitation::Moves;
        LevelProfile::main->limit = 20;
        session->movesCount = 20;
    }

    // A toggle of the level popup, with its look for both states.
    SUBoosterButton* MakeToggle(const std::string& item) {
        auto* o = scene.CreateGameObject("Toggle_" + item);
        o->AddComponent<engine::Button>();
        auto* icon = scene.CreateGameObject("Icon", o->transform());
        icon->AddComponent<engine::Image>()->sprite = "item_" + item;
        auto* selected = scene.CreateGameObject("Selected", o->transform());
        auto* unselected = scene.CreateGameObject("Unselected", o->transform());
        auto made = std::make_unique<SUBoosterButton>();
        made->boosterItemId = item;
        made->selected = selected;
        made->unselected = unselected;
        // The item and both looks are filled in before Attach takes ownership, so the component
        // already has them when it joins the object.
        return static_cast<SUBoosterButton*>(o->Attach(std::move(made), true));
    }

    // Equips the booster and builds the "board": the booster objects arrive under the
    // board root, as they do once a field is built.
    template <typename T>
    T* Release(const std::string& item) {
        SUBoosterButton::bag.value() = {item};
        EXPECT_TRUE(FieldAssistant::links.generateStartBoosters) << "the field wires it";
        // EXPECT goes on after a failure, so the hook is tested again rather than called while
        // unset.
        if (FieldAssistant::links.generateStartBoosters)
            FieldAssistant::links.generateStartBoosters();
        return folder->GetComponentInChildren<T>();
    }

    static int Specials(const std::string& kind) {
        int n = 0;
        for (auto& [coord, ref] : Slot::all)
            if (ref && ref->chip() && ref->chip()->chipType == kind) ++n;
        return n;
    }
};

}  // namespace

TEST_F(StartUp, EquippingAndUnequippingLeavesTheBagWithoutTheBooster) {
    SUBoosterButton* bombs = MakeToggle("bombs");
    SUBoosterButton* rainbow = MakeToggle("rainbow");
    EXPECT_FALSE(bombs->equiped());
    bombs->button->Click();
    rainbow->button->Click();
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"bombs", "rainbow"}));
    EXPECT_TRUE(bombs->selected->activeSelf());
    EXPECT_FALSE(bombs->unselected->activeSelf());
    // A second click takes out this toggle's id and leaves the other's.
    bombs->button->Click();
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"rainbow"}));
    EXPECT_FALSE(bombs->selected->activeSelf());
    EXPECT_TRUE(bombs->unselected->activeSelf());

    profile()["ladybird"] = 0;
    SUBoosterButton* ladybird = MakeToggle("ladybird");
    ladybird->button->Click();
    EXPECT_FALSE(ladybird->equiped()) << "no stock, nothing to equip";
    EXPECT_EQ(Page(), "Store");
    EXPECT_EQ(BoosterButton::boosterSelectedId, "ladybird");
}

TEST_F(StartUp, BombsComeWhenTheBoardSettlesAndAfterEachQuarterOfTheMoves) {
    SUBoosterBombs* bombs = Release<SUBoosterBombs>("bombs");
    ASSERT_TRUE(bombs);
    Run(0.1f);
    EXPECT_EQ(Count("bombs"), 1) << "spent as it arrives";
    EXPECT_TRUE(SUBoosterButton::bag.empty());
    Run(1.5f);
    EXPECT_EQ(Specials("SimpleBomb"), 1);
    EXPECT_EQ(Specials("CrossBomb"), 1);

    // Moves left -> bombs of each kind on the board by then.
    const std::pair<int, int> steps[] = {{15, 1}, {14, 2}, {10, 2}, {9, 3},
                                         {5, 3},  {4, 4},  {1, 4},  {0, 4}};
    // A quarter of 20 moves is 5, so new pairs are due below 15, 10 and 5: 15 left still shows one
    // pair, 14 shows two, and 4 brings the fourth and last.
    for (auto [moves, pairs] : steps) {
        session->movesCount = moves;
        Run(1.5f);
        EXPECT_EQ(Specials("SimpleBomb"), pairs) << moves << " moves left";
        EXPECT_EQ(Specials("CrossBomb"), pairs) << moves << " moves left";
    }
    EXPECT_EQ(bombs->count, 0);
}

TEST_F(StartUp, TenLadybirdsArriveTheLastOnceLessThanATenthIsLeft) {
    LevelProfile::main->limitation = Limitation::Time;
    LevelProfile::main->limit = 100;
    session->timeLeft = 100;
    SUBoosterLadybird* ladybirds = Release<SUBoosterLadybird>("ladybird");
    ASSERT_TRUE(ladybirds);
    int events = session->eventCount;
    Run(1.0f);
    EXPECT_EQ(ladybirds->total, 10);
    EXPECT_EQ(ladybirds->count, 9);
    EXPECT_EQ(session->eventCount, events + 1) << "each ladybird is an event of the board";
    // One share is 100 / 10 = 10 seconds. With left at 9, 90 seconds keep the count at 9 and 89.5
    // bring it to 8; the last round goes from 10 to 9.5 seconds and ends at 0.
    for (int left = 9; left >= 1; --left) {
        session->timeLeft = 10.0f * static_cast<float>(left);
        Run(0.6f);
        EXPECT_EQ(ladybirds->count, left) << "exactly a share left is not yet below it";
        session->timeLeft -= 0.5f;
        Run(0.6f);
        EXPECT_EQ(ladybirds->count, left - 1);
    }
}

TEST_F(StartUp, AReleaseOnABoardWithoutPlainChipsMakesNothingAndStillCounts) {
    Relay({"SSS", "SSS"});
    SUBoosterRainbow* rainbow = Release<SUBoosterRainbow>("rainbow");
    ASSERT_TRUE(rainbow);
    Run(1.0f);
    // The release is used up although it found no chip to change.
    EXPECT_EQ(rainbow->count, 3);
    EXPECT_EQ(Specials("RainbowHeart"), 0);
}

TEST_F(StartUp, BelowItsLevelABoosterIsLockedAndTakenOff) {
    struct Case {
        int level;
        bool locked;
    };
    for (Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.level);
        // The bag outlives the toggles; an id left in it would turn the click below into an
        // unequip.
        SUBoosterButton::bag.clear();
        LevelProfile::main->level = c.level;
        SUBoosterButton* toggle = MakeToggle("bombs");
        toggle->button->Click();  // equipped on an earlier level's popup
        // The locker comes after the click, so at level 4 it finds the booster equipped and has to
        // empty the bag itself; at level 5 the booster stays on.
        auto* lock = toggle->gameObject()->AddComponent<SUBoosterLocker>();
        lock->lockedIcon = "booster_locked";
        Run(0.05f);
        auto* icon = toggle->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>();
        EXPECT_EQ(icon->sprite, c.locked ? "booster_locked" : "item_bombs");
        EXPECT_EQ(toggle->button->interactable, !c.locked);
        EXPECT_EQ(toggle->equiped(), !c.locked);
        EXPECT_EQ(SUBoosterButton::bag.empty(), c.locked);
        // A locked toggle shows neither look; with c.locked false these two checks pass whatever
        // is shown.
        EXPECT_FALSE(toggle->selected->activeSelf() && c.locked);
        EXPECT_FALSE(toggle->unselected->activeSelf() && c.locked);
    }
}
