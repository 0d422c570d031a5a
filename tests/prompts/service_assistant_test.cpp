// The popups over the level map: the daily wheel once a run when its free spin is due, the
// rate request now and then from level 10 on, what its three buttons keep, the store link
// per platform, and no popup at all when the scene leaves the popups off.
#include <gtest/gtest.h>

#include <string>

#include "../wheel/wheel_fixture.h"
#include "engine/game_object.h"
#include "level/project_parameters.h"
#include "prompts/service_assistant.h"

using engine::DateTime;

namespace {

class ServiceScene : public wheel_test::GameFixture {
  protected:
    // The player comes back to the map from another page; the answer is the page the map
    // ends up under once the popups had their chance.
    std::string ReturnToMap() {
        Show("Store");
        Show("LevelList");
        driver.StepFrames(3);
        Settle();
        return Page();
    }
    // How many of `n` returns to the map bring up the rate request (each one is closed
    // with the back of the page, not with one of its buttons).
    int RateRequests(int n) {
        int shown = 0;
        for (int i = 0; i < n; ++i)
            if (ReturnToMap() == "RateIt") ++shown;
        return shown;
    }
    ServiceAssistant* Service() { return ServiceAssistant::main.get(); }
};

UserProfile DueToday(int current_level) {
    UserProfile p;
    p.current_level = current_level;
    p["life"] = 5;
    p.daily_raward = DateTime::FromCalendar(2026, 12, 22, 10);
    return p;
}

}  // namespace

TEST_F(ServiceScene, TheWheelComesOnceARunThenTheRateRequestNowAndThen) {
    Start(DueToday(12));
    ASSERT_TRUE(Service() && Service()->enabled());
    // The map the game opens on counts as a return to it.
    driver.StepFrames(3);
    Settle();
    EXPECT_EQ(Page(), "SpinWheel");
    EXPECT_TRUE(Service()->daily_reward_showed);
    // Still due (not spun), but the wheel does not come a second time in this run.
    const int shown = RateRequests(40);
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, 25);
}

TEST_F(ServiceScene, BelowLevelTenThereIsNoRateRequest) {
    Start(SpentToday(9));
    EXPECT_EQ(RateRequests(30), 0);
    EXPECT_EQ(ReturnToMap(), "LevelList");
}

TEST_F(ServiceScene, TheRateButtonsKeepTheAnswerForTheRunOrForGood) {
    struct Case {
        const char* button;
        bool forGood;
        bool opensLink;
    };
    const Case cases[] = {{"Later", false, false}, {"NoThanks", true, false}, {"Rate", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Preferences::DeleteAll();
        platform.device.openedURLs.clear();
        Start(SpentToday(15));
        Show("RateIt");
        Press("Canvas/Pages/RateIt/Window/" + std::string(c.button));
        Settle();
        EXPECT_EQ(Page(), "LevelList");
        EXPECT_EQ(RateRequests(25), 0);
        EXPECT_EQ(engine::Preferences::GetInt(ServiceAssistant::ratedKey), c.forGood ? 1 : 0);
        ASSERT_EQ(platform.device.openedURLs.size(), c.opensLink ? 1u : 0u);
        if (c.opensLink) {
            EXPECT_EQ(platform.device.openedURLs[0], Service()->webLink);
        }
        // The next run.
        Start(SpentToday(15));
        EXPECT_EQ(Service()->rate_it_showed, c.forGood);
    }
}

TEST_F(ServiceScene, LeavingTheMapBeforeItSettlesOrAnotherPageStartsNoPopup) {
    Start(SpentToday(5));
    profile().daily_raward = DateTime::FromCalendar(2026, 12, 22, 10);
    Show("Store");
    UIAssistant::main->ShowPage("LevelList", true);
    UIAssistant::main->ShowPage("Store", true);  // before the popup's frame came
    Settle();
    driver.StepFrames(5);
    EXPECT_EQ(Page(), "Store");
    UIAssistant::main->ShowPage("LevelSelectedPopup");
    Settle();
    driver.StepFrames(5);
    EXPECT_EQ(Page(), "LevelSelectedPopup");
    EXPECT_FALSE(Service()->daily_reward_showed);
}

TEST_F(ServiceScene, WithThePopupsLeftOffTheMapShowsNone) {
    Start(SpentToday(12));
    driver.StepFrames(3);  // whatever the first map brought up
    Settle();
    Service()->SetEnabled(false);
    profile().daily_raward = DateTime::FromCalendar(2026, 12, 22, 10);
    EXPECT_EQ(ReturnToMap(), "LevelList");
    EXPECT_EQ(RateRequests(20), 0);
}

TEST_F(ServiceScene, TheStoreLinkFollowsThePlatform) {
    Start(SpentToday());
    ProjectParameters::main->ios_AppID = "id123456";
    platform.device.packageIdentifier = "meadow.dewdrop.game";
    EXPECT_EQ(Service()->GetAppLink("IPhonePlayer", true), "id123456");
    EXPECT_EQ(Service()->GetAppLink("Android", false), "meadow.dewdrop.game");
    EXPECT_EQ(Service()->GetAppLink("Desktop", false), Service()->webLink);
    EXPECT_FALSE(Service()->webLink.empty());
    // No address, nothing opened.
    ProjectParameters::main->ios_AppID = "";
    platform.device.platformName = "IPhonePlayer";
    Service()->RateIt();
    EXPECT_TRUE(platform.device.openedURLs.empty());
    Service()->Quit();
    EXPECT_TRUE(platform.device.quit);
}
