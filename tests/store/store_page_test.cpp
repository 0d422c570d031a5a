// The store page of the shipped game scene: reached from the top bar and from a booster the
// player has none of, its offers change the counts on screen, the desktop's test store asks
// before a money purchase, and the developer action adds seeds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_content.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/level.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "session/session_assistant.h"
#include "store/tamsel_store_assistant.h"
#include "ui/cpanel.h"
#include "ui/debug_panel.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// Drives the shipped game scene with a sandbox purchase service, checking what the player sees on
// the store page and what ends up in the profile. The fixture prepares input, screen, preferences
// and content, and Start then stores a profile and loads the scene. Tests move between pages by
// clicking and wait for both the page name and the end of the animations. Most clicks call the
// button directly, while the last test sends real mouse events through the screen.
const std::string kStore = "Canvas/Pages/Store";
// The rows of the store list are children of this object, and their sibling order is the order
// FirstRow looks at. It is built from kStore, so it must stay below it.
const std::string kContent = kStore + "/Window/List/Content";

// The driver is a member and so is built before the constructor body runs, but no scene is loaded
// until Start. Content and the purchase service are therefore in place by the time the scene's
// objects appear.
class StorePageTest : public ::testing::Test {
  protected:
    StorePageTest() {
        // Clears input left by an earlier test, since Tap feeds the same global mouse state.
        Input::Reset();
        Screen::SetSize(540, 960);
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Preferences::SetInt("FirstPass", 1);
        auto store = std::make_unique<SandboxPurchases>();
        // The raw pointer is taken before the unique_ptr is moved away. Platform owns the service
        // from then on, and the test only borrows it.
        sandbox = store.get();
        Platform::Install(std::move(store));
        ContentErrors errors;
        app::LoadGameContent(errors);
    }
    ~StorePageTest() override {
        Log::SetEcho(true);
        Preferences::DeleteAll();
    }

    void Start(int seeds, int spoons) {
        UserProfile stored;
        stored["seed"] = seeds;
        stored["spoon"] = spoons;
        stored["life"] = 5;
        // The daily wheel would open over the map and take the taps meant for the store.
        stored.daily_raward = DateTime::FromCalendar(2100, 1, 1, 10);
        UserProfileUtils::WriteProfileOnDevice(stored);
        ContentErrors errors;
        ASSERT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        driver.Step();
        Settle();
        ASSERT_TRUE(UIAssistant::main && TamselStoreAssistant::main);
    }
    // Waits until no page animation is running. The result of RunUntil is ignored, so reaching the
    // limit does not fail here; the checks that follow have to notice it.
    void Settle() {
        driver.RunUntil([] { return CPanel::uiAnimation == 0; }, 2);
    }
    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
    std::string Page() { return UIAssistant::main->GetCurrentPage(); }
    GameObject* Find(const std::string& path) { return driver.scene().Find(path); }
    bool Active(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Invokes the button without hit testing, so it works even when another element lies in front.
    // Use Tap where covering matters.
    void Click(const std::string& path) {
        GameObject* o = Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        ASSERT_TRUE(b) << path;
        b->Click();
    }
    void OpenStoreFromTheTopBar() {
        Click("Canvas/Pages/TopBar/Seeds/Add");
        ASSERT_TRUE(driver.RunUntil([&] { return Page() == "Store"; }, 3));
        // The page name can already be "Store" while the panels are still moving, so the wait for
        // the name is followed by one for the animations.
        Settle();
    }
    std::string FirstRow() {
        GameObject* content = Find(kContent);
        return content && content->transform()->childCount() > 0
                   ? content->transform()->GetChild(0)->gameObject()->name
                   : "<none>";
    }

    // A press and a release of the mouse on the middle of an element, as a player taps it.
    void Tap(const std::string& path) {
        driver.StepFrames(2);  // an element shown this frame is laid out by the next
        GameObject* o = Find(path);
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        ASSERT_TRUE(rt && Camera::main()) << path;
        // Corners 0 and 2 are diagonally opposite, so their average is the centre. Screen corners
        // (100, 200) and (180, 240), for example, give a tap at (140, 220).
        auto corners = rt->GetWorldCorners();
        Vector3 a = Camera::main()->WorldToScreenPoint(corners[0]);
        Vector3 b = Camera::main()->WorldToScreenPoint(corners[2]);
        Vector2 p{(a.x + b.x) / 2, (a.y + b.y) / 2};
        Input::OnMouseButton(0, true, p);
        // The frame between press and release lets the scene see the button go down before it goes
        // up.
        driver.Step();
        Input::OnMouseButton(0, false, p);
        driver.Step();
    }

    headless::Driver driver{1};
    SandboxPurchases* sandbox = nullptr;
};

// Follows one purse through the page: 200 seeds, 110 after the spoons, 210 after the developer
// action. The rainbow offer at 180 changes from buyable to lacking and back without the page being
// reopened.
TEST_F(StorePageTest, TheTopBarOpensTheStoreWhoseOffersChangeTheCountsOnScreen) {
    Start(200, 0);
    EXPECT_EQ(TextOf("Canvas/Pages/TopBar/Seeds/Count"), "200");
    OpenStoreFromTheTopBar();
    EXPECT_EQ(FirstRow(), "PacksHeader") << "opened from the top bar: the authored order";
    EXPECT_TRUE(Active(kStore + "/Window/Hint"));
    EXPECT_FALSE(Active(kStore + "/Window/Wanted"));
    EXPECT_EQ(TextOf(kContent + "/Pack2/Buy/Label"), "$4.99") << "the test store's price";

    // The purchase adds 3 spoons and takes 90 seeds, 200 - 90 = 110, and both counts on screen
    // must follow at once.
    Click(kContent + "/Offer_spoon/Buy");
    EXPECT_EQ(profile()["spoon"], 3);
    EXPECT_EQ(TextOf("Canvas/Pages/TopBar/Seeds/Count"), "110");
    EXPECT_EQ(TextOf(kContent + "/Offer_spoon/Icon/Owned/Count"), "3");
    // 110 seeds: the rainbow hearts (180) say why they cannot be bought.
    EXPECT_FALSE(Active(kContent + "/Offer_rainbow/Buy"));
    EXPECT_TRUE(Active(kContent + "/Offer_rainbow/Lacking"));
    EXPECT_TRUE(Active(kContent + "/Offer_shaker/Buy"));

    auto action = DebugPanel::buttons.find("Add some seeds");
    ASSERT_NE(action, DebugPanel::buttons.end());
    ASSERT_TRUE(action->second);
    // Adds 100 seeds, 110 + 100 = 210, which is enough for the offer at 180, so its Buy button has
    // to return.
    action->second->onClick.Invoke();  // the console is locked in a shipped game
    EXPECT_EQ(profile()["seed"], 210);
    EXPECT_TRUE(Active(kContent + "/Offer_rainbow/Buy"));

    Click(kStore + "/Window/Close");
    EXPECT_TRUE(driver.RunUntil([&] { return Page() == "LevelList"; }, 3));
}

// The player owns no spoon, so pressing the spoon booster leads to the store instead of using one.
// The wish must move the offer to the top, pause the level and be forgotten after one visit.
TEST_F(StorePageTest, AnEmptyBoosterInALevelOpensTheStoreWithItsOfferFirst) {
    Start(0, 0);
    Level::LoadLevel(1);
    Settle();
    Click("Canvas/Pages/LevelSelectedPopup/Window/Play");
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // The session pointer is tested first because it may still be null while the level
            // loads. The other conditions make sure the field is idle and in view before the
            // booster is clicked.
            return SessionAssistant::main && SessionAssistant::main->CanIWait() &&
                   Page() == "Field" && CPanel::uiAnimation == 0;
        },
        10));

    Click("Canvas/Pages/BoosterBar/Row/Spoon");
    ASSERT_TRUE(driver.RunUntil([&] { return Page() == "Store"; }, 3));
    Settle();
    EXPECT_EQ(FirstRow(), "Offer_spoon");
    EXPECT_TRUE(Active(kStore + "/Window/Wanted"));
    EXPECT_FALSE(Active(kStore + "/Window/Hint"));
    EXPECT_EQ(TextOf(kStore + "/Window/Wanted"), "Out of Spoon? Get more here!");
    EXPECT_EQ(Time::timeScale, 0) << "the level waits while the player shops";

    Click(kStore + "/Window/Close");
    EXPECT_TRUE(driver.RunUntil([&] { return Page() == "Field"; }, 3));
    EXPECT_EQ(Time::timeScale, 1);

    // The wish was answered: the next visit shows the usual list.
    Settle();
    // Opened by name this time, with no booster asking, so a leftover wish would still show the
    // spoon offer first.
    UIAssistant::main->ShowPage("Store");
    Settle();
    EXPECT_EQ(FirstRow(), "PacksHeader");
    EXPECT_TRUE(Active(kStore + "/Window/Hint"));
}

// Goes through the three ways a question can end: accepted, cancelled, and abandoned by closing
// the store. Only the first may change the seeds, so the count stays at 100 from then on.
TEST_F(StorePageTest, TheTestStoreAsksBeforeAMoneyPurchaseAndLeavingCancelsIt) {
    Start(0, 0);
    OpenStoreFromTheTopBar();
    const std::string confirm = kStore + "/Confirm";
    EXPECT_FALSE(Active(confirm));

    Click(kContent + "/Pack1/Buy");
    ASSERT_TRUE(Active(confirm));
    EXPECT_EQ(TextOf(confirm + "/Box/Message"), "Buy 100 Seeds for $0.99?");
    Click(confirm + "/Box/Accept");
    EXPECT_FALSE(Active(confirm));
    EXPECT_EQ(profile()["seed"], 100);

    Click(kContent + "/Pack2/Buy");
    Click(confirm + "/Box/Cancel");
    EXPECT_EQ(profile()["seed"], 100);
    EXPECT_FALSE(sandbox->pendingProduct());

    // The question is left open on purpose, so that closing the store is what has to clear it.
    Click(kContent + "/Pack3/Buy");
    ASSERT_TRUE(sandbox->pendingProduct());
    Click(kStore + "/Window/Close");
    ASSERT_TRUE(driver.RunUntil([&] { return Page() == "LevelList"; }, 3));
    Settle();
    EXPECT_FALSE(sandbox->pendingProduct()) << "leaving the store cancels the question";
    EXPECT_EQ(profile()["seed"], 100);
    driver.Step();
    // Reads the stored copy as well as the one in memory, so a difference between the two would be
    // noticed.
    EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice()["seed"], 100);
}

}  // namespace

// Repeats the purchase with mouse events, because only these show which element is in front at a
// given point.
TEST_F(StorePageTest, APlayerTapsThroughTheTestStoresQuestion) {
    Start(0, 0);
    Tap("Canvas/Pages/TopBar/Seeds/Add");
    ASSERT_TRUE(driver.RunUntil([&] { return Page() == "Store"; }, 3));
    Settle();
    Tap(kContent + "/Pack1/Buy");
    ASSERT_TRUE(Active(kStore + "/Confirm"));
    Tap(kContent + "/Pack2/Buy");  // under the question: the dim in front takes the tap
    // The pending product is still the one from Pack1, so the tap did not reach Pack2. With no
    // question pending, value_or gives a plain mismatch instead of reading an empty optional.
    EXPECT_EQ(sandbox->pendingProduct().value_or(""), "seeds_small");
    Tap(kStore + "/Confirm/Box/Accept");
    EXPECT_FALSE(Active(kStore + "/Confirm"));
    EXPECT_EQ(profile()["seed"], 100);
    EXPECT_EQ(TextOf("Canvas/Pages/TopBar/Seeds/Count"), "100");
}
