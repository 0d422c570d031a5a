// The game's scenes as shipped: every page the game asks for exists and shows, the buttons
// lead to pages that exist and play a level from the map and back, the field page shows
// the level's own goal and limit, the offer page answers, the profile is wired to the pages
// and the debug console, and the consent screen leads into the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "board/field_assistant.h"
#include "engine/headless/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "level/level.h"
#include "level/level_file.h"
#include "level/level_profile.h"
#include "map/level_button.h"
#include "map/level_map.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "session/session_assistant.h"
#include "store/store_shelf.h"
#include "ui/ad_breaks.h"
#include "ui/ads_manager.h"
#include "ui/connection_view.h"
#include "ui/cpanel.h"
#include "ui/debug_panel.h"
#include "ui/dina_label.h"
#include "ui/gdpr_consent.h"
#include "ui/localization_assistant.h"
#include "ui/page_button.h"
#include "ui/target_description_display.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// Pause last: it is the page that stops game time.
const std::vector<std::string> kPagesTheGameShows = {
    "Field",           "LevelList",       "Loading",     "LevelSelectedPopup",
    "NotEnoughLifes",  "Store",           "SpinWheel",   "SpinWheelReward",
    "RateIt",          "TargetIsReached", "NoMoreMoves", "YouWin",
    "YouWinBestScore", "YouLose",         "Booster",     "Pause"};

// Each test gets a fresh fixture. The constructor stores a returning player's data and loads the
// game content, but no scene. A test that needs other stored data changes it first and then calls
// LoadGame or loads a scene through the driver itself.
class GameSceneTest : public ::testing::Test {
  protected:
    GameSceneTest() {
        Input::Reset();
        Screen::SetSize(540, 960);
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        ReturningPlayer();
        // The listener is added before the content is loaded, so a warning or error raised during
        // loading lands in problems too. Plain Log messages are left out.
        listener = Log::AddListener([this](LogType type, const std::string& text) {
            if (type != LogType::Log) problems.push_back(text);
        });
        ContentErrors errors;
        app::LoadGameContent(errors);
    }
    // The destructor body runs before the members are destroyed. The listener captures this and
    // writes to problems, and problems is destroyed before the driver, so a message logged while
    // the driver goes down would otherwise reach a dead vector.
    ~GameSceneTest() override {
        Log::RemoveListener(listener);
        Log::SetEcho(true);
        Preferences::DeleteAll();
    }
    // A player who has won a level and spun today's wheel: the map opens with no popup.
    static void ReturningPlayer() {
        // These values have to be stored before the scene loads. A store without them leads to the
        // first run, which is how the new player's test gets it.
        Preferences::SetInt("FirstPass", 1);
        UserProfile profile = UserProfileUtils::ReadProfileFromDevice();
        profile.inventory = UserProfileUtils::ParseInventory(
            "seed:100;spoon:3;finger:3;hand:3;shaker:3;bombs:1;rainbow:1;ladybird:1", "test");
        // A date this far ahead keeps the free spin from being due whatever day the test runs.
        // Otherwise the wheel could open in place of the map page that tests start from.
        profile.daily_raward = DateTime::FromCalendar(2999, 1, 1, 10);
        UserProfileUtils::WriteProfileOnDevice(profile);
    }
    // Loads the game scene and runs one frame, so the opening page is already set on return. The
    // result is null when the scene has no UIAssistant, so callers assert it before use. The
    // pointer does not own its object and must be fetched again after another load.
    UIAssistant* LoadGame() {
        ContentErrors errors;
        EXPECT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        driver.Step();
        EXPECT_TRUE(UIAssistant::main);
        return UIAssistant::main.get();
    }
    // Waits until the count of running panel animations is back to zero, for two seconds at most.
    // The result of the wait is dropped, so a test goes on even if an animation is still running
    // then.
    void Settle() {
        driver.RunUntil([] { return CPanel::uiAnimation == 0; }, 2);
    }
    // Null means either that nothing lies at the path or that the object there has no Button.
    // Callers assert the result before they click.
    Button* FindButton(const std::string& path) {
        GameObject* o = driver.scene().Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }

    headless::Driver driver{1};
    // Texts of all log messages other than plain ones, in order of arrival, from the constructor
    // on. Tests that expect a quiet run check that it is empty.
    std::vector<std::string> problems;
    int listener = 0;
};

// Shows the pages one after another in a single scene. The checks on a page come before the next
// frame, so its panels have to be active as soon as ShowPage returns.
TEST_F(GameSceneTest, EveryPageTheGameShowsExistsAndShowsItsPanels) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->GetCurrentPage(), "LevelList");
    for (const std::string& name : kPagesTheGameShows) {
        const Page* page = ui->GetPage(name);
        // The page is dereferenced below, so a missing one ends the test here instead of crashing
        // it.
        ASSERT_TRUE(page) << name;
        ui->ShowPage(name, true);
        EXPECT_EQ(ui->GetCurrentPage(), name);
        EXPECT_FALSE(page->panels.empty()) << name;
        for (const auto& panel : page->panels) {
            ASSERT_TRUE(panel) << name << ": a page names a panel that is not in the scene";
            EXPECT_TRUE(panel->gameObject()->activeInHierarchy()) << name;
        }
        driver.Step();
    }
    EXPECT_EQ(Time::timeScale, 0) << "the last page, Pause, stops game time";
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(GameSceneTest, PageButtonsLeadToPagesOfTheScene) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    int buttons = 0;
    for (GameObject* root : driver.scene().roots())
        for (PageButton* b : root->GetComponentsInChildren<PageButton>(true)) {
            ++buttons;
            // A button with previous set is counted, but its page name is not looked up.
            if (b->previous) continue;
            EXPECT_TRUE(ui->GetPage(b->page)) << b->gameObject()->name << " -> " << b->page;
        }
    // The booster bar has buttons of its own; the rate request and the wheel after the first
    // win have buttons with actions of their own instead.
    EXPECT_GT(buttons, 12);
}

// A new player's first run: the starting items, straight into level 1 without the menus,
// and, back on the map, the free spin that is due.
TEST_F(GameSceneTest, ANewPlayerGoesStraightIntoLevelOneAndFindsTheFreeSpinOnTheMap) {
    // Removes what the fixture's constructor stored for the returning player. It must come before
    // LoadGame, because the scene reads the store as it starts.
    Preferences::DeleteAll();
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    // Both conditions are needed: the session must be playing and the Field page must be the
    // current one. The session pointer is tested first because it may still be null while the
    // level loads.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return SessionAssistant::main && SessionAssistant::main->isPlaying &&
                   ui->GetCurrentPage() == "Field";
        },
        10))
        << "the first run stayed on " << ui->GetCurrentPage();
    ASSERT_TRUE(LevelProfile::main);
    EXPECT_EQ(LevelProfile::main->level, 1);
    const UserProfile& profile = *ProfileAssistant::main->local_profile;
    EXPECT_EQ(profile.GetItemCount("seed"), 100);
    // The starting set is 5 lives, and entering level 1 takes one, which leaves 4.
    EXPECT_EQ(profile.GetItemCount("life"), 4) << "a full set, one spent on level 1";

    Settle();
    SessionAssistant::main->Quit();
    // This profile was not given the far-off wheel date of the returning player, so the spin is
    // due as soon as the map is reached.
    EXPECT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == "SpinWheel"; }, 10))
        << "back on the map the game shows " << ui->GetCurrentPage();
}

TEST_F(GameSceneTest, ButtonsWalkFromTheMapIntoALevelAndBack) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    struct Step {
        const char* button;
        const char* page;  // reached within a few seconds: some go through "Loading"
    };
    // The player taps the current level's button on the map.
    Settle();
    // The map has its own camera, which is needed below to turn the button's place in the world
    // into a point on the screen.
    ASSERT_TRUE(LevelMap::main && LevelMap::main->mapCamera);
    LevelButton* first = nullptr;
    for (LevelButton* b : driver.scene().FindObjectsOfType<LevelButton>())
        if (b->level == 1) first = b;
    ASSERT_TRUE(first) << "the map shows level 1";
    // Input takes screen points, so the tap goes through the same hit testing as a player's
    // finger. The later steps call Click on the button directly and do not depend on where it is
    // drawn.
    Vector3 at = LevelMap::main->mapCamera->WorldToScreenPoint(first->transform()->position());
    // Press and release are put on either side of a frame, so the game sees the button held down
    // before it sees it let go.
    Input::OnMouseButton(0, true, {at.x, at.y});
    driver.Step();
    Input::OnMouseButton(0, false, {at.x, at.y});
    EXPECT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == "LevelSelectedPopup"; }, 5))
        << "a tap on the map's level 1 left the game on " << ui->GetCurrentPage();
    // The order matters, because each step starts on the page the one before it reached. Play
    // needs the popup opened by the tap above, and the second Pause leads to Quit only because
    // Cancel has returned to the field.
    const Step steps[] = {
        {"Canvas/Pages/LevelSelectedPopup/Window/Play", "Field"},
        {"Canvas/Pages/FieldPanel/Bar/Pause", "Pause"},
        {"Canvas/Pages/Pause/Window/Resume", "Field"},
        {"Canvas/Pages/BoosterBar/Row/Spoon", "Booster"},
        {"Canvas/Pages/BoosterPanel/Cancel", "Field"},
        {"Canvas/Pages/FieldPanel/Bar/Pause", "Pause"},
        {"Canvas/Pages/Pause/Window/Quit", "LevelList"},
        {"Canvas/Pages/TopBar/Seeds/Add", "Store"},
        {"Canvas/Pages/Store/Window/Close", "LevelList"},
    };
    for (const Step& step : steps) {
        // The last page change may still be animating, so the next click waits for the panels to
        // come to rest.
        Settle();
        Button* button = FindButton(step.button);
        ASSERT_TRUE(button) << step.button;
        button->Click();
        EXPECT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == step.page; }, 5))
            << step.button << " left the game on " << ui->GetCurrentPage();
    }
    // Checked after the visit to the store, so it also shows that going from the map to the store
    // and back does not start the level again.
    EXPECT_FALSE(SessionAssistant::main->isPlaying) << "quitting ends the level";
}

TEST_F(GameSceneTest, TheBackKeyLeavesEachPageOneWay) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    struct Case {
        const char* from;  // shown over the map, then the page itself
        const char* page;
        const char* after;
    };
    // The first column matters where a page returns to the one below it: Store goes back to
    // LevelList over the map but to Field over a level. The result pages do not return, so YouWin
    // over Field goes to LevelList.
    const Case cases[] = {
        {"LevelList", "NotEnoughLifes", "LevelList"},
        {"LevelList", "LevelSelectedPopup", "LevelList"},
        {"LevelList", "Store", "LevelList"},
        {"Field", "Store", "Field"},
        {"Field", "Field", "Pause"},
        {"Field", "Pause", "Field"},
        {"Field", "Booster", "Field"},
        {"Field", "YouWin", "LevelList"},
        {"Field", "YouLose", "LevelList"},
    };
    for (const Case& c : cases) {
        // Showing the from page first makes it the previous page, which is where the back key may
        // lead.
        ui->ShowPage(c.from, true);
        ui->ShowPage(c.page, true);
        driver.Step();
        // The key is down for exactly one frame and is then released, so the next case begins with
        // a new press instead of a key still held.
        Input::OnKey(KeyCode::Escape, true);
        driver.Step();
        Input::OnKey(KeyCode::Escape, false);
        EXPECT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == c.after; }, 3))
            << c.page << " over " << c.from << " went to " << ui->GetCurrentPage();
        Settle();
    }
}

// A level entered through the map's buttons, as a player enters it.
class GameLevelTest : public GameSceneTest {
  protected:
    // Reloads the whole scene, opens the level's popup, presses Play and waits until the board can
    // be played. It returns null when that takes more than ten seconds. Because of the reload,
    // session, page and button pointers from an earlier call must not be used after it.
    SessionAssistant* EnterLevel(int number) {
        UIAssistant* ui = LoadGame();
        if (!ui) return nullptr;
        Settle();
        Level::LoadLevel(number);
        Settle();
        // A missing Play button is not reported here. The level then does not start, and the check
        // below fails with the level's number.
        if (Button* play = FindButton("Canvas/Pages/LevelSelectedPopup/Window/Play")) play->Click();
        // Waiting for the animations as well means a caller can change the session or click a
        // button at once, without calling Settle.
        bool playing = driver.RunUntil(
            [ui] {
                return SessionAssistant::main && SessionAssistant::main->isPlaying &&
                       ui->GetCurrentPage() == "Field" && CPanel::uiAnimation == 0;
            },
            10);
        EXPECT_TRUE(playing) << "level " << number << " did not start";
        return playing ? SessionAssistant::main.get() : nullptr;
    }
    // A path that does not exist counts as inactive, so a false result alone does not prove that
    // the object is there.
    bool Active(const std::string& path) {
        GameObject* o = driver.scene().Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = driver.scene().Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST_F(GameLevelTest, TheFieldShowsTheLevelsOwnGoalAndLimitAndTheirNumbersAsTheyChange) {
    // The third case needs a level limited by time, which comes from a fixture file. It is
    // registered below under the number 99 so that it can be entered by number like the others.
    LevelFile timed =
        LoadLevelFile(std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/sim_time.json");
    ASSERT_TRUE(timed.profile);
    const std::string bar = "Canvas/Pages/FieldPanel/Bar/Moves/Limit/";
    const std::string goal = "Canvas/Pages/FieldPanel/Goal/";
    struct Case {
        int level;
        const char* goal;  // the one goal box shown
        bool timed;
    };
    const Case cases[] = {{1, "None", false}, {2, "Jelly", false}, {99, "None", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Registered just before it is entered, since EnterLevel finds a level by its number only.
        if (c.level == 99) Level::Register(timed.profile, 99);
        SessionAssistant* session = EnterLevel(c.level);
        ASSERT_TRUE(session);
        // The two limit displays exclude each other: a level limited by moves shows Moves and
        // hides Time, and a timed one does the reverse.
        EXPECT_EQ(Active(bar + "Moves/Content"), !c.timed);
        EXPECT_EQ(Active(bar + "Time/Content"), c.timed);
        // Going through all five kinds checks both that the right box is shown and that the other
        // four are hidden.
        for (const char* kind : {"None", "Jelly", "Block", "SugarDrop", "Jam"})
            EXPECT_EQ(Active(goal + kind + "/Box"), std::string(kind) == c.goal) << kind;
        // Every number is redrawn the frame after the game changes it.
        session->movesCount = 7;
        // Both limits are set in every case, but only the one on display is read. 65 seconds is 1
        // times 60 plus 5, so a timed level shows "01:05", while the others show the 7 moves.
        session->timeLeft = 65;
        session->score = 1234;
        driver.Step();
        const std::string limitShown =
            TextOf(bar + (c.timed ? "Time" : "Moves") + "/Content/Count");
        EXPECT_EQ(limitShown, c.timed ? "01:05" : "7");
        if (std::string(c.goal) == "Jelly") {
            EXPECT_EQ(TextOf(goal + "Jelly/Box/Count"), std::to_string(session->jellyCountTotal));
        }
        EXPECT_EQ(TextOf("Canvas/Pages/FieldPanel/Bar/Level"), "Level " + std::to_string(c.level));
    }
    // Level::all is shared by all tests in the program. Left in place, the fixture level would
    // turn up in later tests that go through every level.
    Level::all.erase(99);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(GameLevelTest, TheOfferPageAnswersWithItsButtons) {
    struct Case {
        const char* button;  // under NoMoreMoves/Window
        int moveItems;
        const char* page;  // where the level goes on
        int movesAfter;
    };
    // All cases start with no moves left. Giving up with an item in hand still loses. Adding moves
    // with one item gives 0 + 5 = 5 and returns to the board, and with no item the count stays 0
    // and the store opens.
    const Case cases[] = {
        {"GiveUp", 1, "YouLose", 0},
        {"Add/Moves/Content/Button", 1, "Field", 5},
        {"Add/Moves/Content/Button", 0, "Store", 0},  // nothing to pay with: the store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SessionAssistant* session = EnterLevel(1);
        ASSERT_TRUE(session);
        (*ProfileAssistant::main->local_profile)["move"] = c.moveItems;
        // The item count above is set first, so the offer finds it in place when the empty move
        // count brings it up.
        session->movesCount = 0;
        UIAssistant* ui = UIAssistant::main.get();
        ASSERT_TRUE(driver.RunUntil(
            [&] { return ui->GetCurrentPage() == "NoMoreMoves" && CPanel::uiAnimation == 0; }, 10));
        // Level 1 is limited by moves, so the offer has to be for moves and not for time.
        EXPECT_TRUE(Active("Canvas/Pages/NoMoreMoves/Window/Add/Moves/Content"));
        EXPECT_FALSE(Active("Canvas/Pages/NoMoreMoves/Window/Add/Time/Content"));
        Button* button = FindButton("Canvas/Pages/NoMoreMoves/Window/" + std::string(c.button));
        ASSERT_TRUE(button);
        button->Click();
        driver.RunUntil([&] { return ui->GetCurrentPage() == c.page; }, 10);
        EXPECT_EQ(ui->GetCurrentPage(), c.page);
        EXPECT_EQ(session->movesCount, c.movesAfter);
        // Only the store case has a way back to check. For the others the loop goes on to the next
        // case here.
        if (std::string(c.page) != "Store") continue;
        // The store opens on the extra moves, and its close button leads back to the offer.
        Settle();
        EXPECT_EQ(StoreShelf::WantedItem(), "move");
        Button* close = FindButton("Canvas/Pages/Store/Window/Close");
        ASSERT_TRUE(close);
        close->Click();
        driver.RunUntil([&] { return ui->GetCurrentPage() == "NoMoreMoves"; }, 5);
        EXPECT_EQ(ui->GetCurrentPage(), "NoMoreMoves");
        EXPECT_TRUE(session->wait) << "the offer still waits for an answer";
    }
}

// The lose page cheers "so close" only for a score that came near the first star.
TEST_F(GameLevelTest, TheLosePageCallsALossCloseOnlyWhenTheScoreCameNearTheFirstStar) {
    // With a first star at 1000, the scores tried are 0, 490, 500 and 990: the first two get the
    // plain line and the last two "So close!". Half of the star's score is thus the border and
    // counts as close.
    SessionAssistant* session = EnterLevel(2);
    ASSERT_TRUE(session);
    const int32_t first = LevelProfile::main->firstStarScore;
    // The scores below are worked out from this value, so a level with hardly any first star score
    // would make them meaningless.
    ASSERT_GT(first, 10);
    struct Case {
        int32_t score;
        const char* line;
    } cases[] = {{0, "Not this time. Try again?"},
                 {first / 2 - 10, "Not this time. Try again?"},
                 {(first + 1) / 2, "So close! Try again?"},
                 {first - 10, "So close! Try again?"}};
    UIAssistant* ui = UIAssistant::main.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Settle();
        // Leaving for another page first means YouLose is opened anew in every case. The score is
        // set before it opens, because that is the score its line has to judge.
        ui->ShowPage("Loading", true);
        session->score = c.score;
        ui->ShowPage("YouLose", true);
        driver.Step();
        EXPECT_EQ(TextOf("Canvas/Pages/YouLose/Window/Text"), c.line);
    }
}

TEST_F(GameSceneTest, TheProfileIsWrittenOnPageChangesAndRegistersItsActions) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ProfileAssistant::main);
    EXPECT_TRUE(DebugPanel::buttons.count("Clear Data"));
    EXPECT_TRUE(DebugPanel::buttons.count("Unlock all levels"));

    // With the store emptied, the profile key checked below can only have been written by the page
    // change that follows.
    Preferences::DeleteAll();
    ui->ShowPage("Store");
    EXPECT_TRUE(Preferences::Has("Profile_current_level"));
    // The profile learns about panel animations through this link. It has to be true right after
    // the page change starts and false once the panels have settled.
    EXPECT_TRUE(ProfileAssistant::links.panelsAnimating());
    Settle();
    EXPECT_FALSE(ProfileAssistant::links.panelsAnimating());
    // The profile's item messages are looked for only after another frame has run.
    driver.Step();
    EXPECT_TRUE(DebugPanel::messages.count("life_Items")) << "the profile logs its items";
}

TEST_F(GameSceneTest, ConnectionViewStaysOverPagesAndSwitchesToItsMessage) {
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    CPanel* panel = ui->GetPanel("Connection");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    ConnectionView::Show();
    ASSERT_TRUE(ConnectionView::main);
    ConnectionView* view = ConnectionView::main.get();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // This flag is what keeps the panel up when the page changes to Store below, although it is
    // not asked for there.
    EXPECT_TRUE(panel->freez);
    EXPECT_EQ(CPanel::uiAnimation, 0) << "shown without a clip";
    ui->ShowPage("Store");
    Settle();
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "frozen over the page change";

    // Minimizing starts a clip, and while that runs a call to Maximize has no effect, so the view
    // is still minimized after both calls.
    view->Minimize();
    EXPECT_TRUE(view->isMinimized);
    EXPECT_TRUE(panel->isPlaying());
    view->Maximize();
    EXPECT_TRUE(view->isMinimized) << "not while its clip runs";
    Settle();
    // The clip shrinks the parent of the waiting view, and the scale is read only after Settle,
    // when the clip has reached its end.
    EXPECT_NEAR(view->connectionView->transform()->parent()->localScale.x, 0.4f, 1e-4);

    // A message undoes the minimizing and swaps the two views, so exactly one of them is active.
    view->ShowMessage("No connection");
    EXPECT_FALSE(view->isMinimized);
    EXPECT_FALSE(view->connectionView->activeSelf());
    EXPECT_TRUE(view->messageView->activeSelf());
    EXPECT_EQ(view->messageLabel->text, "No connection");

    Settle();
    ConnectionView::Hide();
    Settle();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(view->connectionView->activeSelf()) << "back to the waiting view for next time";
    // The label keeps the earlier text, which shows that a message is dropped while the panel is
    // hidden and not kept for the next time.
    view->ShowMessage("ignored while hidden");
    EXPECT_EQ(view->messageLabel->text, "No connection");
}

// First start: the screen asks; the answer is stored, the game loads at once and every ad
// request carries it. Later starts go straight on; the developer switch asks again.
TEST_F(GameSceneTest, TheConsentScreenAsksOnceAndItsAnswerGoesWithEveryAdRequest) {
    // Puts test doubles in place of the device, the ads and the clock before the scene loads, so
    // that links opened and ads asked for are recorded.
    TestPlatform platform;
    ContentErrors errors;
    // Scene 0 is the consent screen and scene 1 the game. The fixture stores no consent, so this
    // counts as a first start although the player has a profile.
    ASSERT_TRUE(driver.LoadScene(0, errors)) << errors.ToString();
    EXPECT_FALSE(driver.scene().Find("Canvas/Window")) << "the screen waits for the first frame";
    driver.Step();
    GameObject* decline = driver.scene().Find("Canvas/Window/Decline");
    ASSERT_TRUE(decline) << "a first start shows the consent screen";
    // Its policy link opens the configured page and leaves the question open.
    GameObject* policy = driver.scene().Find("Canvas/Window/Policy");
    ASSERT_TRUE(policy && policy->GetComponent<Button>());
    policy->GetComponent<Button>()->Click();
    // Asserted, because the lines below read the first entry.
    ASSERT_EQ(platform.device.openedURLs.size(), 1u);
    EXPECT_EQ(platform.device.openedURLs[0], policy->GetComponent<Policy>()->url);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // address begins with the secure scheme.
    EXPECT_EQ(platform.device.openedURLs[0].rfind("https://", 0), 0u);
    EXPECT_FALSE(Preferences::Has("GDPR"));
    decline->GetComponent<Button>()->Click();
    // The default of -1 cannot be mistaken for a stored 0, so a missing answer fails here.
    EXPECT_EQ(Preferences::GetInt("GDPRConsent", -1), 1);
    EXPECT_EQ(Preferences::GetInt("GDPR"), 3);
    // The click has only asked for the game scene. The change takes place in this frame, and the
    // ad manager's first calls are checked after one more.
    driver.Step();
    ASSERT_TRUE(UIAssistant::main) << "the game scene replaced the consent screen";
    ASSERT_TRUE(AdsManager::instance);
    driver.Step();
    ASSERT_EQ(platform.ads.initializeCalls.size(), 1u);
    EXPECT_EQ(platform.ads.initializeCalls[0], AdsManager::instance->androidAppId);
    ASSERT_EQ(platform.ads.interstitialRequests.size(), 1u) << "an interstitial is preloaded";
    // The stored answer of 1 has to travel with the request as "1". The test of the ad manager
    // alone covers the other answer, where 0 gives "0".
    EXPECT_EQ(platform.ads.interstitialRequests[0].extras.at("npa"), "1");
    EXPECT_EQ(platform.ads.interstitialRequests[0].extras.at("color_bg"), "9B30FF");

    // The second start never shows the screen.
    ASSERT_TRUE(driver.LoadScene(0, errors));
    driver.Step();
    EXPECT_FALSE(driver.scene().Find("Canvas/Window"));
    driver.Step();
    EXPECT_TRUE(UIAssistant::main) << "an answered consent goes straight to the game";

    // The developer switch wipes what was stored and asks again.
    Preferences::SetInt("Profile_current_level", 5);
    ASSERT_TRUE(driver.LoadScene(0, errors));
    // Set between loading and the first frame, because the screen decides in that frame whether to
    // ask.
    driver.scene().FindObjectOfType<GDPRConsent>()->resetAll = true;
    driver.Step();
    EXPECT_TRUE(Preferences::Keys().empty());
    EXPECT_TRUE(driver.scene().Find("Canvas/Window"));
    // No scene change is waiting, so the game does not start behind the question.
    EXPECT_FALSE(SceneLoader::TakeRequest());
}

// "No Lives Left" waits for a life, its timer reading the same as the top bar's, and gives
// way to the level the player chose the moment the life arrives.
TEST_F(GameSceneTest, TheNoLivesPageMovesOnToTheChosenLevelWhenALifeArrives) {
    // Set up before LoadGame so that the game reads this clock, which the test moves by hand.
    TestPlatform platform;
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    Settle();
    UserProfile& profile = *ProfileAssistant::main->local_profile;
    profile["life"] = 0;
    profile.next_life_time = platform.clock.Now().AddMinutes(10);
    // With no life left, choosing a level leads to the waiting page instead of the level's popup.
    Level::LoadLevel(3);
    ASSERT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == "NotEnoughLifes"; }, 2));
    Settle();
    // The same lookup as TextOf, which belongs to the level fixture and cannot be reached from
    // here.
    auto text = [&](const std::string& path) {
        GameObject* o = driver.scene().Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    // Differences are counted and checked once after the loop, which gives one failure with a
    // total instead of up to 300.
    int differing = 0;
    for (int frame = 0; frame < 300; ++frame) {  // five seconds, the clock running with them
        // The clock moves before the frame is run, so both timers are drawn from the same time.
        platform.clock.Advance(1.0 / 60);
        driver.Step();
        if (text("Canvas/Pages/NotEnoughLifes/Window/Timer") !=
            text("Canvas/Pages/TopBar/Lives/Timer"))
            ++differing;
    }
    EXPECT_EQ(differing, 0) << "frames on which the two timers disagreed";
    EXPECT_EQ(ui->GetCurrentPage(), "NotEnoughLifes");

    // The life was due ten minutes after the start and five seconds have passed in the loop, so
    // another ten minutes takes the clock at least five seconds past it.
    platform.clock.Advance(10 * 60);
    ASSERT_TRUE(driver.RunUntil([&] { return ui->GetCurrentPage() == "LevelSelectedPopup"; }, 3))
        << "with a life the game stays on " << ui->GetCurrentPage();
    EXPECT_EQ(LevelProfile::main->level, 3);
}

// Full-screen ads come between levels only: on the way from a result page to the next
// level or the map, for a player past the first levels, and not again too soon. The banner
// is up on the map and down in a level.
TEST_F(GameSceneTest, AFullScreenAdComesBetweenLevelsNeverInPlayAndNotTooSoon) {
    TestPlatform platform;
    UIAssistant* ui = LoadGame();
    ASSERT_TRUE(ui);
    Settle();
    auto breaks = driver.scene().FindObjectsOfType<AdBreaks>();
    ASSERT_EQ(breaks.size(), 1u);
    // A gap of 2 seconds lets a wait of 2.5 count as long enough without running the scene for
    // long.
    breaks[0]->minimumGap = 2;
    UserProfile& profile = *ProfileAssistant::main->local_profile;
    EXPECT_TRUE(platform.ads.bannerVisible) << "the map carries the banner";

    // shownAfter is the running total, which goes 1, 1, 2, 2, 2, 3. The last case shows an ad
    // without waiting because the two before it waited 2.5 seconds each and showed none: a break
    // that brings no ad does not start the gap again.
    struct Case {
        int currentLevel;
        const char* from;
        float waitBefore;  // seconds since the last ad's chance
        int shownAfter;
    } cases[] = {
        {5, "YouWin", 0, 1},              // between levels
        {5, "YouLose", 0, 1},             // too soon after the last one
        {5, "YouLose", 2.5f, 2},          // long enough
        {5, "Field", 2.5f, 2},            // leaving a level in play
        {2, "YouWinBestScore", 2.5f, 2},  // a new player's first levels have none
        {5, "YouWinBestScore", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.waitBefore));
        profile.current_level = c.currentLevel;
        if (c.waitBefore > 0) driver.StepSeconds(c.waitBefore);
        // An ad is made ready in every case, so a total that stays the same means the game held
        // the ad back and not that none had loaded.
        platform.ads.FinishLoading();
        // The ad belongs to the step from this page to Loading, so both pages are shown in turn
        // and the count is read right after.
        ui->ShowPage(c.from, true);
        ui->ShowPage("Loading", true);
        EXPECT_EQ(platform.ads.shownAds, c.shownAfter);
        platform.ads.CloseInterstitial();  // the player closes it
    }
    ui->ShowPage("Field", true);
    EXPECT_FALSE(platform.ads.bannerVisible) << "no banner over the board";
    ui->ShowPage("LevelList", true);
    EXPECT_TRUE(platform.ads.bannerVisible);
}

// Runs the ad manager alone in an empty scene. The unit id is set before the first frame, since
// the preloading request goes out in that frame.
TEST(AdsManagerTest, AnInterstitialAskedForBeforeOneHasLoadedIsNotShownAndLoadingStartsAgain) {
    TestPlatform platform;
    Preferences::OpenInMemory();
    Preferences::SetInt("GDPRConsent", 0);
    headless::Driver driver{1};
    auto* ads = driver.scene().CreateGameObject("Ads")->AddComponent<AdsManager>();
    ads->androidInterstitialId = "unit";
    driver.Step();
    std::vector<std::string> printed;
    Log::SetEcho(false);
    // Added after the first frame, so printed holds only what the calls below log. It captures a
    // local vector and is therefore removed before the test ends.
    int listener =
        Log::AddListener([&](LogType, const std::string& text) { printed.push_back(text); });
    // Only the preloaded ad finishes loading. The first call shows it and asks for another, and
    // the second call finds that one still loading, so it logs the message and shows nothing.
    platform.ads.FinishLoading();
    ads->ShowInterstitial();
    ads->ShowInterstitial();
    Log::RemoveListener(listener);
    Log::SetEcho(true);
    EXPECT_EQ(platform.ads.shownAds, 1) << "the preloaded ad is shown once";
    EXPECT_EQ(printed, std::vector<std::string>{AdsManager::kNotReady});
    // One request for the preload and one for each of the two calls make three.
    ASSERT_EQ(platform.ads.interstitialRequests.size(), 3u) << "each call asks for the next";
    EXPECT_EQ(platform.ads.interstitialRequests.back().extras.at("npa"), "0");
}

// Goes through the labels of every page, hidden ones too, once for each language. A curly brace
// left in a text means that a placeholder was not filled in.
TEST_F(GameLevelTest, EveryLabelOfTheSceneReadsAsATextInEachLanguage) {
    ASSERT_TRUE(EnterLevel(2));
    for (const char* name : {"English", "Russian"}) {
        SCOPED_TRACE(name);
        LocalizationAssistant::main->LearnLanguage(*LocalizationAssistant::LanguageByName(name));
        for (GameObject* root : driver.scene().roots()) {
            for (DinaLabel* label : root->GetComponentsInChildren<DinaLabel>(true)) {
                // Each label is refreshed by hand so that the text read next is in the language
                // just chosen.
                label->UpdateLabel();
                const std::string shown = label->label ? label->label->text : "";
                const std::string where = label->gameObject()->name + ": \"" + shown + "\"";
                EXPECT_EQ(shown.find('{'), std::string::npos) << where;
                // A label whose phrase is missing shows its key, so a text equal to the key counts
                // as untranslated.
                if (label->localized) {
                    EXPECT_NE(shown, label->key) << where << " has no phrase";
                }
            }
        }
        // The popup's sentence for every shipped level.
        for (const auto& [number, level] : Level::all) {
            // The sentence is built straight from the level's data, so all levels can be checked
            // without opening the popup for each.
            const std::string shown = TargetDescriptionDisplay::Describe(*level);
            EXPECT_EQ(shown.find('{'), std::string::npos) << number << ": " << shown;
            EXPECT_EQ(shown.find("description_"), std::string::npos) << number << ": " << shown;
        }
    }
}

}  // namespace

// Level 18 is won the moment the goal box's sugar counter reads "4/4", before its moves run
// out: the counter on the Field page is the one the session reads.
// A won level turns its moves left into bombs, eight at a time, and sets off everything
// special on the board after each batch before the level is cleared; the explosions score.
TEST_F(GameLevelTest, TheMovesLeftAtAWinBecomeBombsThatGoOffBeforeTheBoardIsCleared) {
    // Meeting the goal with 19 moves left should give batches of 8, 8 and 3. The test sees them
    // only from outside, by watching the move count drop from frame to frame.
    SessionAssistant* session = EnterLevel(1);
    ASSERT_TRUE(session);
    session->movesCount = 19;
    const int32_t reached = LevelProfile::main->thirdStarScore;
    session->score = reached;  // the score-only goal is met
    UIAssistant* ui = UIAssistant::main.get();
    std::vector<int> batches;
    int32_t moves = session->movesCount;
    float last = -1;
    int32_t mostSpecials = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // Each change of the count is taken as one move, so the expected batches rely on at
            // most one move being spent in a frame. A pause of more than 0.15 seconds between two
            // changes starts a new batch.
            if (session->movesCount != moves) {
                moves = session->movesCount;
                if (batches.empty() || Time::time - last > 0.15f) batches.push_back(0);
                ++batches.back();
                last = Time::time;
            }
            if (session->isPlaying)
                mostSpecials =
                    std::max(mostSpecials, static_cast<int32_t>(session->FindPowerups().size()));
            // The wheel page comes after the win has played out, so by then all batches have gone
            // off and been counted.
            return ui->GetCurrentPage() == "SpinWheel";
        },
        120))
        << ui->GetCurrentPage();
    EXPECT_EQ(batches, (std::vector<int>{8, 8, 3}));
    EXPECT_EQ(session->movesCount, 0);
    EXPECT_GE(mostSpecials, 8) << "a whole batch of bombs stood on the board";
    EXPECT_GT(session->score, reached) << "the bombs scored";
}

TEST_F(GameLevelTest, LevelEighteenIsWonWhenTheGoalBoxCountsFourOfFourDrops) {
    // These three checks pin the shipped level's goal. If the level is edited they fail first,
    // before the steps below that count on four drops.
    ASSERT_TRUE(Level::all.count(18));
    ASSERT_EQ(Level::all.at(18)->target, FieldTarget::SugarDrop);
    ASSERT_EQ(Level::all.at(18)->targetSugarDropsCount, 4);
    SessionAssistant* session = EnterLevel(18);
    ASSERT_TRUE(session);
    const std::string count = "Canvas/Pages/FieldPanel/Goal/SugarDrop/Box/Count";
    ASSERT_TRUE(FieldAssistant::main && FieldAssistant::main->SugarRecord);
    // The session reads its drop count through this label, so it has to be the very object that
    // the goal box shows and not a copy elsewhere in the scene.
    EXPECT_EQ(FieldAssistant::main->SugarRecord->gameObject(), driver.scene().Find(count));
    EXPECT_EQ(TextOf(count), "0/4");

    // One drop short of the goal must leave the level running. A few frames are given each time
    // for the session to notice the new count.
    session->targetSugarDropsCount = 3;
    driver.StepFrames(3);
    EXPECT_TRUE(session->isPlaying);
    session->targetSugarDropsCount = 4;
    driver.StepFrames(3);
    EXPECT_FALSE(session->isPlaying);
    // Moves are still left, so the level ended because the goal was met and not because the limit
    // ran out.
    EXPECT_GT(session->movesCount, 0);
    UIAssistant* ui = UIAssistant::main.get();
    // Either win page will do, since which of the two opens is not what this test is about.
    EXPECT_TRUE(driver.RunUntil(
        [ui] {
            return ui->GetCurrentPage() == "YouWin" || ui->GetCurrentPage() == "YouWinBestScore";
        },
        20))
        << ui->GetCurrentPage();
}
