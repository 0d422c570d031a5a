// The profile keeper in a running scene: lives refilling on the clock, the first-run grant,
// the writes on request and the two developer actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/time.h"
#include "level/project_parameters.h"
#include "profile_fixture.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::Preferences;

namespace {

// Sixty of these make about one second. Tests step 61 frames to get past a one-second wait, since
// rounding could leave 60 just short of it. Two clocks run side by side here: frames move engine
// time, which wakes the keeper's routine, while the scripted clock holds the time of day that
// lives are counted by. A test therefore stores a profile, creates the keeper, moves the scripted
// clock and then steps frames to let the keeper notice. Until the first frame there is no profile
// in memory.
constexpr float kFrame = 1.0f / 60.0f;

// Holds a bare scene with just the profile keeper, and counts item refreshes through a listener of
// its own. The base fixture is built first, so the store is empty and the clock exists before
// anything here runs.
class ProfileAssistantTest : public profile_test::ProfileFixture {
  protected:
    ProfileAssistantTest() {
        engine::Time::Reset();
        refreshTicket = ItemCounter::AddRefresh([this] { ++refreshes; });
    }
    // The listener captures `this` and sits in a list shared beyond the test, so it has to leave
    // before the fixture is gone.
    ~ProfileAssistantTest() override { ItemCounter::RemoveRefresh(refreshTicket); }

    // What the device holds before the game starts; FirstPass is done unless a test says not.
    void Store(UserProfile profile, bool firstPassDone = true) {
        // Writing stamps the save time into the profile it is given; `Store` takes a copy, so the
        // caller's profile stays as it was. Call this before the first frame, when the keeper
        // reads the device.
        UserProfileUtils::WriteProfileOnDevice(profile);
        if (firstPassDone) Preferences::SetInt("FirstPass", 1);
    }
    // The pointer kept in `assistant` is valid until the keeper's object is destroyed; a test that
    // destroys it must call this again before using the helpers.
    ProfileAssistant* Create() {
        assistant = scene.CreateGameObject("Profile")->AddComponent<ProfileAssistant>();
        return assistant;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine::Time::Advance(kFrame);
            scene.Step();
        }
    }
    // Needs a frame after `Create`, because the optional is empty until then.
    UserProfile& profile() { return *assistant->local_profile; }
    DateTime LocalNowPlusMinutes(double m) { return clock->Now().AddMinutes(m); }
    // Negative when the next life is overdue.
    double MinutesUntilNextLife() {
        return profile().next_life_time.SecondsSince(clock->Now()) / 60;
    }

    int refreshes = 0;
    int refreshTicket = 0;
    engine::Scene scene;
    ProfileAssistant* assistant = nullptr;
};

UserProfile WithLives(int lives, DateTime next) {
    UserProfile p;
    p["life"] = lives;
    p.next_life_time = next;
    return p;
}

}  // namespace

TEST_F(ProfileAssistantTest, ReadsTheProfileOnTheFirstFrame) {
    UserProfile stored;
    stored.current_level = 12;
    Store(stored);
    Create();
    EXPECT_EQ(ProfileAssistant::main.get(), assistant);
    EXPECT_FALSE(assistant->local_profile);
    Frame();
    ASSERT_TRUE(assistant->local_profile);
    EXPECT_EQ(profile().current_level, 12);
}

// With the usual period of 30 minutes, a life due 50 minutes ago was followed by one due 20
// minutes ago: 2 lives become 4 and the next is 10 minutes off. The three-hour offset shows that
// local time is used: against UTC the stored time would lie 130 minutes ahead and nothing would
// refill. The offset must be set before the stored time is computed.
TEST_F(ProfileAssistantTest, ElapsedPeriodsAreCaughtUpInOneFrame) {
    clock->SetOffsetHours(3);
    Store(WithLives(2, LocalNowPlusMinutes(-50)));
    Create();
    Frame();
    EXPECT_EQ(profile()["life"], 4);
    EXPECT_NEAR(MinutesUntilNextLife(), 10, 1e-6);
    EXPECT_GE(refreshes, 2);
}

// Stepping on from 200 minutes ago in periods of 30 would leave 10 minutes to wait; at the cap the
// wait is instead set to a full 30 from now. So a life spent later takes a whole period to return:
// 29 minutes are not enough, and a little over one more is.
TEST_F(ProfileAssistantTest, AtTheCapTheNextLifeFollowsTheClockOnePeriodAhead) {
    Store(WithLives(5, LocalNowPlusMinutes(-200)));
    Create();
    Frame();
    EXPECT_EQ(profile()["life"], 5);
    EXPECT_NEAR(MinutesUntilNextLife(), 30, 1e-6);

    clock->Advance(10 * 60);
    Frame(61);  // the idle routine looks once a second
    EXPECT_NEAR(MinutesUntilNextLife(), 30, 1e-6);

    --profile()["life"];  // a level starts
    clock->Advance(29 * 60);
    Frame(61);
    EXPECT_EQ(profile()["life"], 4);
    clock->Advance(1.01 * 60);
    Frame(61);
    EXPECT_EQ(profile()["life"], 5);
}

// The refill neither adds to 8 lives nor cuts them down to 5, even after four more periods, yet
// the next time keeps moving along with the clock.
TEST_F(ProfileAssistantTest, LivesAboveTheCapStayAsTheyAre) {
    Store(WithLives(8, LocalNowPlusMinutes(-90)));
    Create();
    Frame();
    clock->Advance(120 * 60);
    Frame(61);
    EXPECT_EQ(profile()["life"], 8);
    EXPECT_NEAR(MinutesUntilNextLife(), 30, 1e-6);
}

// Lives fall due 25, 15 and 5 minutes ago, which takes 0 to the cap of 3. The next would come in 5
// minutes, but reaching the cap sets it a full period of 10 ahead.
TEST_F(ProfileAssistantTest, CapAndPeriodComeFromTheProjectParameters) {
    auto* parameters = scene.CreateGameObject("Parameters")->AddComponent<ProjectParameters>();
    parameters->lifes_limit = 3;
    parameters->refilling_time = 10;
    Store(WithLives(0, LocalNowPlusMinutes(-25)));
    Create();
    Frame();
    EXPECT_EQ(profile()["life"], 3);
    EXPECT_NEAR(MinutesUntilNextLife(), 10, 1e-6);
}

TEST_F(ProfileAssistantTest, FirstRunGrantsStartingItemsAndFullLivesThenStartsLevelOne) {
    int panelFrames = 3;
    int levelStarts = 0;
    // Each call uses up one count: three answers say the panels still move, the fourth lets the
    // grant go ahead. That is why nothing is granted after three frames and everything after two
    // more.
    ProfileAssistant::links.panelsAnimating = [&] { return panelFrames-- > 0; };
    ProfileAssistant::links.startFirstLevel = [&] { ++levelStarts; };
    Store(WithLives(0, LocalNowPlusMinutes(20)), false);  // no refill due
    Create()->firstStartInventory = "spoon:3;hand:3";

    Frame(3);
    EXPECT_EQ(profile()["spoon"], 0);
    EXPECT_TRUE(assistant->FirstLevelPending()) << "the map's popups wait for the jump";
    EXPECT_EQ(levelStarts, 0);
    Frame(2);
    EXPECT_EQ(profile()["spoon"], 3);
    EXPECT_EQ(profile()["hand"], 3);
    EXPECT_EQ(profile()["life"], 5);
    EXPECT_EQ(levelStarts, 1);
    EXPECT_FALSE(assistant->FirstLevelPending());
    // The grant reached the device at once: closing the game now loses nothing.
    EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice()["spoon"], 3);
    Frame(10);
    EXPECT_EQ(levelStarts, 1);
}

// The starting items come once per profile. A player who buys, spends or wins items before
// the first win keeps exactly those counts through every later start; only the jump into
// level 1 repeats until that level is won.
TEST_F(ProfileAssistantTest, StartingItemsComeOncePerProfileAndNeverReplaceWhatThePlayerHas) {
    struct Case {
        const char* what;
        const char* item;
        int changeTo;  // the count after the first run, by purchase, spending or a reward
    } cases[] = {{"a seed pack bought", "seed", 1300},
                 {"the free seeds spent", "seed", 0},
                 {"seven lives bought", "life", 7},
                 {"a booster used", "spoon", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the store so that each case begins as a new profile, with neither the grant nor a
        // first pass recorded.
        Preferences::DeleteAll();
        int levelStarts = 0;
        ProfileAssistant::links.startFirstLevel = [&] { ++levelStarts; };
        Store(WithLives(0, LocalNowPlusMinutes(20)), false);
        auto start = [&] {
            Create()->firstStartInventory = "seed:100;spoon:3";
            Frame(3);
        };
        start();
        EXPECT_EQ(profile()["seed"], 100);
        EXPECT_EQ(profile()["spoon"], 3);
        profile()[c.item] = c.changeTo;
        // The page change writes at once, so the new count is on the device before the keeper is
        // destroyed and read again.
        assistant->TryToSaveProfile("Store");
        engine::DestroyImmediate(assistant->gameObject());

        for (int restart = 0; restart < 2; ++restart) {
            start();
            EXPECT_EQ(profile()[c.item], c.changeTo) << "restart " << restart;
            // Seeds keep the granted 100 unless the case itself changed them. The case with 0
            // matters most: a grant decided by an empty count would hand the seeds out again.
            EXPECT_EQ(profile()["seed"], std::string(c.item) == "seed" ? c.changeTo : 100);
            engine::DestroyImmediate(assistant->gameObject());
        }
        EXPECT_EQ(levelStarts, 3) << "level 1 comes at every start until it is won";
    }
}

// The grant adds to counts already there (a profile from an earlier version of the game,
// say) instead of replacing them, and a sum beyond the count's range stays at its top.
TEST_F(ProfileAssistantTest, TheGrantAddsToCountsAlreadyThere) {
    // The sum 2147483600 + 100 would pass the top of the range by 53, so it stops at 2147483647,
    // while the spoons become 1 + 3 = 4.
    UserProfile stored = WithLives(7, LocalNowPlusMinutes(20));
    stored["spoon"] = 1;
    stored["seed"] = 2147483600;
    Store(stored, false);
    Create()->firstStartInventory = "spoon:3;seed:100";
    assistant->firstStartMenuSkiping = false;
    Frame(3);
    EXPECT_EQ(profile()["spoon"], 4);
    EXPECT_EQ(profile()["seed"], 2147483647);
    EXPECT_EQ(profile()["life"], 7) << "lives above the cap stay";
}

// FirstPass alone decides about the items, and menu skipping decides only about the jump to level
// 1; once FirstPass is done, skipping starts nothing.
TEST_F(ProfileAssistantTest, FirstRunGrantDependsOnFirstPassAndMenuSkipping) {
    struct Case {
        bool firstPassDone;
        bool skipMenus;
        int spoons;
        int levelStarts;
    } cases[] = {{false, true, 3, 1}, {false, false, 3, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firstPassDone " << c.firstPassDone);
        Preferences::DeleteAll();
        int levelStarts = 0;
        ProfileAssistant::links.startFirstLevel = [&] { ++levelStarts; };
        Store(WithLives(5, LocalNowPlusMinutes(20)), c.firstPassDone);
        Create();
        assistant->firstStartInventory = "spoon:3";
        assistant->firstStartMenuSkiping = c.skipMenus;
        Frame(3);
        EXPECT_EQ(profile()["spoon"], c.spoons);
        EXPECT_EQ(levelStarts, c.levelStarts);
        engine::DestroyImmediate(assistant->gameObject());
    }
}

// The stored profile has no lives and the earliest possible date as its next life time, so the
// first frame fills it to 5; hence the `life:5` in the text. The second half reads the store
// before and after a frame to show that the inventory save waits for one.
TEST_F(ProfileAssistantTest, PageChangeWritesAtOnceAndInventorySaveOneFrameLater) {
    Store(UserProfile{});
    Create();
    Frame();
    profile()["seed"] = 75;
    assistant->TryToSaveProfile("Store");
    EXPECT_EQ(Preferences::GetString("Profile_inventory"), "life:5;seed:75");

    profile()["seed"] = 5;
    assistant->SaveUserInventory();
    EXPECT_EQ(Preferences::GetString("Profile_inventory"), "life:5;seed:75");
    Frame();
    EXPECT_EQ(Preferences::GetString("Profile_inventory"), "life:5;seed:5");
}

TEST_F(ProfileAssistantTest, ClearDataWipesTheWholeStoreAndWritesAFreshProfile) {
    std::vector<std::string> actions;
    std::function<void()> clearData;
    int mapUpdates = 0;
    // The links must be set before `Create`, because the keeper offers its developer actions while
    // starting. The callback is copied out so that the test can run it later.
    ProfileAssistant::links.addDebugAction = [&](const std::string& name, std::function<void()> f) {
        actions.push_back(name);
        if (name == "Clear Data") clearData = f;
    };
    ProfileAssistant::links.updateMapParameters = [&] { ++mapUpdates; };
    UserProfile stored;
    stored.current_level = 30;
    stored["seed"] = 500;
    Store(stored);
    Preferences::SetFloat("Music Volume", 0.4f);
    Create();
    Frame();
    EXPECT_EQ(actions, (std::vector<std::string>{"Clear Data", "Unlock all levels"}));

    // The first frame may already have refreshed the counters, so counting begins again here.
    refreshes = 0;
    clearData();
    EXPECT_EQ(profile().current_level, 1);
    EXPECT_TRUE(profile().inventory.empty());
    EXPECT_FALSE(Preferences::Has("Music Volume"));
    EXPECT_FALSE(Preferences::Has("FirstPass"));
    EXPECT_EQ(Preferences::GetInt("Profile_current_level"), 1);
    // The fallback `?` tells an empty list that was written from a key that is missing.
    EXPECT_EQ(Preferences::GetString("Profile_inventory", "?"), "");
    EXPECT_EQ(mapUpdates, 1);
    EXPECT_EQ(refreshes, 1);
}

// The unsaved count of 1 gives way to the stored 500, which shows that the profile is read from
// the device again before the level is raised and written.
TEST_F(ProfileAssistantTest, UnlockAllLevelsDropsUnsavedChangesAndOpensEveryLevel) {
    int mapRefreshes = 0;
    ProfileAssistant::links.refreshMap = [&] { ++mapRefreshes; };
    UserProfile stored = WithLives(5, LocalNowPlusMinutes(30));
    stored["seed"] = 500;
    Store(stored);
    Create();
    Frame();
    profile()["seed"] = 1;  // never written

    assistant->UnlockAllLevels();
    EXPECT_EQ(profile()["seed"], 500);
    EXPECT_EQ(profile().current_level, 9999);
    EXPECT_EQ(Preferences::GetInt("Profile_current_level"), 9999);
    EXPECT_EQ(mapRefreshes, 1);
}

// The first listener captures `second` by reference, because that ticket is assigned only after
// the listener has joined. Removing it during the call must skip it without losing the third. The
// other two leave at the end, since they refer to locals of this test.
TEST(ItemCounterRefresh, CallsEveryListenerStillJoined) {
    std::vector<int> calls;
    int first = 0, second = 0;
    first = ItemCounter::AddRefresh([&] {
        calls.push_back(1);
        ItemCounter::RemoveRefresh(second);  // a listener may make another leave mid-call
    });
    second = ItemCounter::AddRefresh([&] { calls.push_back(2); });
    int third = ItemCounter::AddRefresh([&] { calls.push_back(3); });
    ItemCounter::RefreshAll();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    ItemCounter::RemoveRefresh(first);
    ItemCounter::RemoveRefresh(third);
    calls.clear();
    ItemCounter::RefreshAll();
    EXPECT_TRUE(calls.empty());
}
