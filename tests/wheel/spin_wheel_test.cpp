// The daily spin wheel: when the free spin renews, how a spin is paid for, the weighted
// draw, what a reward adds to the profile and says, and whole spins in the shipped scene -
// the wheel comes to rest on the drawn sector and the reward lands in the saved profile.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board/field_assistant.h"
#include "engine/math.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "ui/localization_assistant.h"
#include "wheel/spin_wheel.h"
#include "wheel_fixture.h"

using engine::DateTime;

namespace {

// The rule tests call the wheel's static functions with plain dates, profiles and reward lists,
// while the scene tests start the game with a prepared profile, press buttons by path and run
// frames until a page or button appears. Items are written as "id:count" throughout. The scene
// tests do not fix the draw: they read the wheel's target, look up that reward and work out the
// expected inventory from it. The profile in memory is compared first and the stored one a few
// frames later, since saving follows the change.
SpinWheelReward Reward(std::vector<std::string> items, int probability = 1) {
    SpinWheelReward r;
    r.icon = "item_seed";
    r.items = std::move(items);
    r.probability = probability;
    return r;
}

}  // namespace

// The reward hour is 10. At 9:30 the spin renews the same day, at 10:15 the next day, and on 31
// December at 23:59 the date has to roll over the month and the year.
TEST(SpinWheelRules, TheFreeSpinRenewsAtTheRewardHourOfTodayOrTomorrow) {
    struct Case {
        DateTime now;
        DateTime next;
    };
    const Case cases[] = {
        {DateTime::FromCalendar(2026, 12, 23, 9, 30), DateTime::FromCalendar(2026, 12, 23, 10)},
        {DateTime::FromCalendar(2026, 12, 23, 10, 15), DateTime::FromCalendar(2026, 12, 24, 10)},
        {DateTime::FromCalendar(2026, 12, 23, 23, 0), DateTime::FromCalendar(2026, 12, 24, 10)},
        {DateTime::FromCalendar(2026, 12, 31, 23, 59), DateTime::FromCalendar(2027, 1, 1, 10)},
    };
    for (const Case& c : cases) {
        DateTime next = SpinWheel::NextFreeSpin(c.now, 10);
        EXPECT_EQ(next.ToString(), c.next.ToString()) << c.now.ToString();
        // The kind is checked separately because the line above compares only the printed dates.
        EXPECT_EQ(next.kind, engine::DateTimeKind::Unspecified);
    }
}

TEST(SpinWheelRules, AFreshProfileHasItsFreeSpinAtOnceAndASpentOneWaitsForTheHour) {
    engine::Preferences::OpenInMemory();
    // The store is emptied so that the profile read next holds nothing but its defaults.
    engine::Preferences::DeleteAll();
    UserProfile fresh = UserProfileUtils::ReadProfileFromDevice();
    const DateTime now = DateTime::FromCalendar(2026, 12, 23, 9, 30);
    EXPECT_TRUE(SpinWheel::FreeSpinDue(fresh, now));
    fresh.daily_raward = SpinWheel::NextFreeSpin(now, 10);
    EXPECT_FALSE(SpinWheel::FreeSpinDue(fresh, now));
    // The renewal time itself still counts as waiting: at 10:00:00 the spin is not due, one second
    // later it is.
    EXPECT_FALSE(SpinWheel::FreeSpinDue(fresh, DateTime::FromCalendar(2026, 12, 23, 10)));
    EXPECT_TRUE(SpinWheel::FreeSpinDue(fresh, DateTime::FromCalendar(2026, 12, 23, 10, 0, 1)));
}

// No chance is involved: every draw number from 0 up to the sum is tried once, so a reward must
// come up exactly as often as its weight. With {0, 3, 0, 1, 5, 0, 2, 1} there are 12 draws, three
// of them for reward 1 and none for reward 0.
TEST(SpinWheelRules, EachRewardIsDrawnAsOftenAsItsWeightAndOnlyTheEightSectorsCount) {
    struct Case {
        std::vector<int> weights;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1}},
        {{0, 3, 0, 1, 5, 0, 2, 1}},
        // A ninth entry adds to the sum but is never walked: draws past the eight find none.
        {{1, 1, 1, 1, 1, 1, 1, 1, 4}},
    };
    for (const Case& c : cases) {
        std::vector<SpinWheelReward> rewards;
        int total = 0;
        for (int w : c.weights) {
            rewards.push_back(Reward({"seed:1"}, w));
            total += w;
        }
        std::map<int, int> drawn;
        for (int r = 0; r < total; ++r)
            ++drawn[SpinWheel::PickReward(rewards, r)];
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(drawn[static_cast<int>(i)], c.weights[i]) << "reward " << i;
        // The index -1 means that no reward was found. In the nine-entry case the sum is 12, the
        // first eight take draws 0 to 7, and the remaining four end here.
        EXPECT_EQ(drawn[-1], c.weights.size() > 8 ? c.weights[8] : 0);
    }
    // The counts above would not notice rewards walked in another order. With equal weights of
    // one, draw k has to give reward k.
    std::vector<SpinWheelReward> ones(8, Reward({"seed:1"}));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(SpinWheel::PickReward(ones, k), k);
}

// GiveReward both changes the profile and returns the words for it, still as phrase keys. A count
// of one is left out of the words: "life:1" gives plain item_life_name.
TEST(SpinWheelRules, ARewardAddsItsItemsAndNamesThemWithTheirCount) {
    UserProfile profile;
    profile["seed"] = 7;
    EXPECT_EQ(SpinWheel::GiveReward(profile, Reward({"seed:50"})), "item_seed_name (x50)");
    EXPECT_EQ(profile["seed"], 57);
    EXPECT_EQ(SpinWheel::GiveReward(profile, Reward({"spoon:2", "life:1"})),
              "item_spoon_name (x2), item_life_name");
    EXPECT_EQ(profile["spoon"], 2);
    EXPECT_EQ(profile["life"], 1);
    // An entry that does not read "id:count" gives nothing and is not named.
    EXPECT_EQ(SpinWheel::GiveReward(profile, Reward({"hand", "hand:x", "hand:3"})),
              "item_hand_name (x3)");
    EXPECT_EQ(profile["hand"], 3);
    EXPECT_EQ(SpinWheel::SectorAmount(Reward({"seed:25"})), "x25");
    // The first item is marked with x and the second with a plus, so one short label holds both
    // amounts.
    EXPECT_EQ(SpinWheel::SectorAmount(Reward({"hand:1", "seed:5"})), "x1 +5");
}

namespace {

class SpinWheelScene : public wheel_test::GameFixture {
  protected:
    // Null when the page is not in the scene, which a test can assert before using the wheel.
    SpinWheel* Wheel() {
        engine::GameObject* page = Find("Canvas/Pages/SpinWheel");
        return page ? page->GetComponent<SpinWheel>() : nullptr;
    }
    // The disc may have made many turns, so the angle is folded into 0 to 360: 765 degrees reads
    // as 45.
    float WheelAngle() {
        return engine::Mathf::Repeat(
            Find(wheel_test::kWheel + "Wheel/Disc")->transform()->localRotation, 360);
    }
    // Presses spin, waits for full speed, lets it run a second, presses stop and waits for
    // the reward page. False when a step never came.
    bool SpinOnce() {
        Press(wheel_test::kWheel + "Spin");
        // The Stop button turning active is the sign that the wheel is up to speed. The time
        // limits make a stuck wheel return false instead of running on for ever.
        if (!driver.RunUntil([&] { return Active(wheel_test::kWheel + "Stop"); }, 5)) return false;
        driver.StepSeconds(1);
        Press(wheel_test::kWheel + "Stop");
        return driver.RunUntil([&] { return Page() == "SpinWheelReward"; }, 60);
    }
    // Meaningful only once a spin has drawn its target. at() throws on an index outside the list
    // instead of reading past it.
    const SpinWheelReward& Won() {
        return ProjectParameters::main->spinWheelRewards.at(Wheel()->target);
    }
    // The inventory after a spin that cost `spins` spin items and won the drawn reward.
    std::map<std::string, int> AfterSpin(std::map<std::string, int> before, int spins) {
        // The test for zero is needed: before["spin"] would create an entry of 0 in a map without
        // one, and comparing whole inventories would then fail.
        if (spins) before["spin"] -= spins;
        for (const std::string& item : Won().items) {
            auto colon = item.find(':');
            // "seed:25" adds 25 under "seed"; an item not owned before starts from zero.
            before[item.substr(0, colon)] += std::stoi(item.substr(colon + 1));
        }
        return before;
    }
};

}  // namespace

TEST_F(SpinWheelScene, AFreeSpinStopsOnTheDrawnSectorAndItsRewardIsSaved) {
    UserProfile p = SpentToday();
    // The renewal time lies a day back, so the free spin is due.
    p.daily_raward = DateTime::FromCalendar(2026, 12, 22, 10);
    p["seed"] = 100;
    // A spin item is held as well, to show that the free spin is used first and the item is kept.
    p["spin"] = 1;
    Start(p);
    Show("SpinWheel");
    ASSERT_TRUE(Wheel());
    EXPECT_TRUE(Active(wheel_test::kWheel + "Price/Free"));
    EXPECT_FALSE(Active(wheel_test::kWheel + "Price/Seeds"));
    // Every sector shows its reward's picture and count.
    const auto& rewards = ProjectParameters::main->spinWheelRewards;
    ASSERT_EQ(rewards.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const std::string icon = wheel_test::kWheel + "Wheel/Disc/Icon" + std::to_string(i);
        EXPECT_EQ(Find(icon)->GetComponent<engine::Image>()->sprite, rewards[i].icon);
        EXPECT_EQ(Find(icon + "/Amount")->GetComponent<engine::Text>()->text,
                  SpinWheel::SectorAmount(rewards[i]));
    }

    // Copied before the press, because a spin may change the inventory from then on.
    std::map<std::string, int> before = profile().inventory;
    Press(wheel_test::kWheel + "Spin");
    ASSERT_TRUE(driver.RunUntil([&] { return Active(wheel_test::kWheel + "Stop"); }, 5));
    EXPECT_TRUE(Active(wheel_test::kWheel + "Price/Free")) << "the running spin was free";
    EXPECT_FALSE(Active(wheel_test::kWheel + "Price/SpinItem"));
    driver.StepSeconds(1);
    Press(wheel_test::kWheel + "Stop");
    ASSERT_TRUE(driver.RunUntil([&] { return Page() == "SpinWheelReward"; }, 60));
    // Eight sectors share the circle, 45 degrees each, so target 3 must come to rest at 135.
    EXPECT_NEAR(WheelAngle(), Wheel()->target * 45.0f, 1e-3);
    EXPECT_EQ(profile().daily_raward.ToString(),
              DateTime::FromCalendar(2026, 12, 23, 10).ToString());
    std::map<std::string, int> expected = AfterSpin(before, 0);
    EXPECT_EQ(profile().inventory, expected) << "the free spin costs no spin item or seeds";
    // The profile is written to the store a little after it changes, so two frames pass before
    // reading it back.
    driver.StepFrames(2);
    EXPECT_EQ(Stored().inventory, expected);
    EXPECT_EQ(Stored().daily_raward.ToString(), profile().daily_raward.ToString());
    // The reward page shows the reward's picture and words.
    EXPECT_EQ(Find(wheel_test::kReward + "Reward")->GetComponent<engine::Image>()->sprite,
              Won().icon);
    // Giving the same reward to an empty profile rebuilds the expected words without touching the
    // player's items.
    UserProfile scratch;
    EXPECT_EQ(SpinWheel::lastReward, SpinWheel::GiveReward(scratch, Won()));
    Settle();
    EXPECT_EQ(Find(wheel_test::kReward + "Text")->GetComponent<engine::Text>()->text,
              SpinWheel::lastReward);
    EXPECT_FALSE(SpinWheel::lastReward.empty());
}

// A spin costs one spin item or else 30 seeds. With both in hand the 100 seeds stay untouched;
// exactly 30 is enough and leaves 0, while 29 takes nothing and leads to the store.
TEST_F(SpinWheelScene, APaidSpinTakesASpinItemFirstThenSeedsElseTheStoreOpens) {
    struct Case {
        int spins, seeds;
        const char* tag;  // the price tag shown
        int spinsAfter, seedsAfter;
        bool spun;
    };
    const Case cases[] = {
        {1, 100, "SpinItem", 0, 100, true},
        {0, 100, "Seeds", 0, 70, true},
        {0, 30, "Seeds", 0, 0, true},
        {0, 29, "Seeds", 0, 29, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spins << " spins, " << c.seeds << " seeds");
        UserProfile p = SpentToday();
        p["spin"] = c.spins;
        p["seed"] = c.seeds;
        // Clears what the last case saved, so each case starts from its own profile alone.
        engine::Preferences::DeleteAll();
        Start(p);
        Show("SpinWheel");
        EXPECT_TRUE(Active(wheel_test::kWheel + "Price/" + c.tag));
        if (c.spun) {
            ASSERT_TRUE(SpinOnce());
        } else {
            Press(wheel_test::kWheel + "Spin");
            driver.RunUntil([&] { return Page() == "Store"; }, 2);
            EXPECT_EQ(Page(), "Store");
        }
        // The won reward may itself be seeds or a spin.
        int wonSpins = 0, wonSeeds = 0;
        if (c.spun)
            for (const std::string& item : Won().items) {
                // The colon is part of the prefix, so only that exact id matches, and the count
                // starts at position 5. Winning "seed:25" after paying the last 30 seeds must
                // leave 0 + 25.
                if (item.rfind("spin:", 0) == 0) wonSpins += std::stoi(item.substr(5));
                if (item.rfind("seed:", 0) == 0) wonSeeds += std::stoi(item.substr(5));
            }
        EXPECT_EQ(profile()["spin"], c.spinsAfter + wonSpins);
        EXPECT_EQ(profile()["seed"], c.seedsAfter + wonSeeds);
        // A paid spin must leave the time of the next free one as it was.
        EXPECT_EQ(profile().daily_raward.ToString(), SpentToday().daily_raward.ToString());
    }
}

TEST_F(SpinWheelScene, LeavingThePageDuringAPaidSpinStillGivesTheReward) {
    UserProfile p = SpentToday();
    p["spin"] = 1;
    Start(p);
    Show("SpinWheel");
    // Fetched while the page is open, since the wheel is still asked for its state and target
    // after the page has closed.
    SpinWheel* wheel = Wheel();
    std::map<std::string, int> before = profile().inventory;
    Press(wheel_test::kWheel + "Spin");
    ASSERT_TRUE(driver.RunUntil([&] { return Active(wheel_test::kWheel + "Stop"); }, 5));
    // The wheel's own close button waits for the spin; the top bar's store button does not.
    Press(wheel_test::kWheel + "Close");
    driver.StepFrames(2);
    EXPECT_EQ(Page(), "SpinWheel");
    // Showing the page directly does what that store button would do, while the wheel is still
    // turning and Stop has not been pressed.
    UIAssistant::main->ShowPage("Store");
    Settle();
    ASSERT_EQ(Page(), "Store");
    EXPECT_FALSE(wheel->gameObject()->activeInHierarchy());
    // The target is already drawn while the wheel runs, so the reward is settled even though the
    // disc never comes to rest on it.
    const SpinWheelReward& won = ProjectParameters::main->spinWheelRewards.at(wheel->target);
    std::map<std::string, int> expected = before;
    // Going from 1 to 0 keeps the "spin" entry in the map, and the profile must hold that zero as
    // well for the comparison to pass.
    --expected["spin"];
    for (const std::string& item : won.items) {
        auto colon = item.find(':');
        expected[item.substr(0, colon)] += std::stoi(item.substr(colon + 1));
    }
    EXPECT_EQ(profile().inventory, expected);
    driver.StepFrames(2);
    EXPECT_EQ(Stored().inventory, expected);
}

TEST_F(SpinWheelScene, AfterTheFirstWinTheRewardLeadsOnToTheWinPage) {
    UserProfile p = SpentToday(1);
    p["spin"] = 1;
    Start(p);
    // What the level-1 win does: the wheel with its after-win face.
    Show("SpinWheel");
    FieldAssistant* field = FieldAssistant::main.get();
    ASSERT_TRUE(field && field->WheelWin2 && field->RewardClose2);
    // The two faces are swapped by hand so that no level has to be played. The reward page must
    // then offer its second collect button in place of the usual one.
    field->WheelWin->SetActive(false);
    field->WheelWin2->SetActive(true);
    ASSERT_TRUE(SpinOnce());
    EXPECT_TRUE(Active(wheel_test::kReward + "Collect2"));
    EXPECT_FALSE(Active(wheel_test::kReward + "Collect"));
}

// Keys are built from the item id, so "seed:25" needs "item_seed_name" in each language. The game
// is started first because the rewards come from its project parameters.
TEST_F(SpinWheelScene, EveryShippedRewardIsNamedInBothLanguages) {
    Start(SpentToday());
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian}) {
        const LocalizationAssistant::Phrases phrases = LocalizationAssistant::Load(language);
        ASSERT_FALSE(phrases.empty());
        for (const SpinWheelReward& reward : ProjectParameters::main->spinWheelRewards)
            for (const std::string& item : reward.items) {
                const std::string key = "item_" + item.substr(0, item.find(':')) + "_name";
                EXPECT_TRUE(phrases.count(key)) << key;
            }
        for (const char* key : {"wheel_stop", "wheel_price_spin", "wheel_price_seeds"})
            EXPECT_TRUE(phrases.count(key)) << key;
    }
}

TEST_F(SpinWheelScene, TheWheelAfterTheFirstWinClosesIntoTheWinPageOnce) {
    UserProfile p = SpentToday(1);
    p["life"] = 4;  // the level took one
    p.next_life_time = DateTime::FromCalendar(2026, 12, 23, 12);
    Start(p);
    LevelProfile::main = Level::all.at(1);
    // What the level-1 win does: the wheel with its after-win face.
    Show("SpinWheel");
    FieldAssistant* field = FieldAssistant::main.get();
    field->WheelWin->SetActive(false);
    field->WheelWin2->SetActive(true);
    auto* close = Find(wheel_test::kWheel + "Close2")->GetComponent<engine::Button>();
    // Both clicks land before any frame runs, as in a quick double tap. The second must change
    // nothing: life goes from 4 to 5 a single time.
    close->Click();
    close->Click();
    ASSERT_TRUE(driver.RunUntil([&] { return Page() == "YouWin"; }, 5));
    Settle();
    EXPECT_EQ(profile()["life"], 5) << "the level's life comes back once";
    // Closing also puts the ordinary face back, so the next visit to the wheel does not lead to
    // the win page.
    EXPECT_TRUE(field->WheelWin->activeSelf());
    EXPECT_FALSE(field->WheelWin2->activeSelf());
}
