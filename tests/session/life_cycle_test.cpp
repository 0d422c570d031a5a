// The life of a level: its start, the judge's win and loss, the spin wheel after level 1,
// the sugar-counter rule of level 18, quitting, the ways to the next level, the pause page
// and the developer's shortcuts.
#include <gtest/gtest.h>

#include "blockers/jelly.h"
#include "board/field_assistant.h"
#include "engine/content_error.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "level_fixture.h"
#include "progression/user_profile_utils.h"
#include "ui/debug_panel.h"

using namespace session_test;

namespace {

using LifeCycle = LevelFixture;

TEST_F(LifeCycle, ALevelStartsWithTwentyMovesMoreThanItsLimitAndNothingLeftOver) {
    LayQuietBoard();
    // What a level left in the middle of an offer or a swap leaves behind.
    session->wait = session->swaping = session->reachedTheTarget = true;
    session->iteraction = false;
    session->score = session->swapEvent = 9;
    int startMoves = -1;
    float startTime = -1;
    SessionEvents::main().onStart.push_back([&](int moves, float time, int) {
        startMoves = moves;
        startTime = time;
    });

    StartLevel();

    EXPECT_EQ(session->movesCount, 50);
    EXPECT_EQ(session->timeLeft, 30);
    EXPECT_EQ(startMoves, 50);
    EXPECT_EQ(startTime, 30);
    EXPECT_EQ(session->eventCount, 1);
    EXPECT_TRUE(session->isPlaying);
    EXPECT_TRUE(session->iteraction);
    EXPECT_FALSE(session->wait);
    EXPECT_FALSE(session->swaping);
    EXPECT_FALSE(session->reachedTheTarget);
    EXPECT_EQ(session->score, 0);
    EXPECT_EQ(session->swapEvent, 0);
    EXPECT_EQ(pages, (std::vector<std::string>{"Field"}));
}

TEST_F(LifeCycle, AWinGivesTheLifeBackOpensTheNextLevelRecordsTheBestScoreAndWritesTheProfile) {
    LayQuietBoard();
    Profile().current_level = 5;
    Profile().SetScore(5, 120);
    StartLevel();
    Frame();
    session->score = 300;  // the score-only goal is reached

    // 300 beats the stored 120: the page that says so, decided before the score is recorded.
    ASSERT_TRUE(RunUntil([&] { return Shown("YouWinBestScore"); }, kWinSeconds));
    EXPECT_EQ(pages,
              (std::vector<std::string>{"Field", "TargetIsReached", "Field", "YouWinBestScore"}));
    EXPECT_TRUE(Played("TargetIsReached"));
    EXPECT_TRUE(Played("YouWin"));
    EXPECT_FALSE(session->isPlaying);
    EXPECT_FALSE(session->iteraction);
    EXPECT_EQ(Profile()["life"], 5);
    EXPECT_EQ(Profile().current_level, 6);
    EXPECT_EQ(Profile().GetScore(5), 300);
    // Written to the store, not only changed in memory.
    UserProfile stored = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(stored.current_level, 6);
    EXPECT_EQ(stored.GetScore(5), 300);
    EXPECT_EQ(stored["life"], 5);
    EXPECT_EQ(engine::Preferences::GetInt(UserProfileUtils::firstPassKey, 0), 1);
}

TEST_F(LifeCycle, TheMapOpensFurtherOnlyFromTheLastOpenLevelAndOnlyToALevelThatExists) {
    struct Case {
        int level, currentLevel, expected;
    };
    for (Case c : {Case{5, 9, 9}, Case{20, 20, 20}}) {
        SCOPED_TRACE(c.level);
        UseLevel(c.level);
        Relay({"GBYB", "RRGR"});
        Profile().current_level = c.currentLevel;
        Profile().SetScore(c.level, 1000);
        pages.clear();
        StartLevel();
        Frame();
        session->score = 300;
        ASSERT_TRUE(RunUntil([&] { return Shown("YouWin"); }, kWinSeconds));
        EXPECT_FALSE(Shown("YouWinBestScore")) << "300 is no new best over 1000";
        EXPECT_EQ(Profile().current_level, c.expected);
        EXPECT_EQ(Profile().GetScore(c.level), 1000) << "a best score never goes down";
    }
}

TEST_F(LifeCycle, ALossShowsTheLosePageAndKeepsTheLifeSpent) {
    LayQuietBoard();
    StartLevel();
    Frame();
    session->movesCount = 0;  // the last move is spent, no goal reached

    ASSERT_TRUE(RunUntil([&] { return session->wait; }, 5));
    session->Continue();  // no, thanks
    ASSERT_TRUE(RunUntil([&] { return Shown("YouLose"); }, 5));
    EXPECT_EQ(pages, (std::vector<std::string>{"Field", "NoMoreMoves", "Field", "YouLose"}));
    EXPECT_TRUE(Played("YouLose"));
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(Profile()["life"], 4);
    EXPECT_EQ(Profile().current_level, 1);
}

TEST_F(LifeCycle, AfterLevelOneTheSpinWheelComesFirstAndItsCloseButtonLeadsToTheWinPage) {
    UseLevel(1);
    LayQuietBoard();
    StartLevel();
    Frame();
    session->score = 300;

    ASSERT_TRUE(RunUntil([&] { return Shown("SpinWheel"); }, kWinSeconds));
    RunFor(1);
    EXPECT_FALSE(ShownWin());
    EXPECT_EQ(Profile()["life"], 4) << "the win sequence waits for the wheel";

    session->Close();
    ASSERT_TRUE(RunUntil([&] { return Shown("YouWinBestScore"); }, 2));
    EXPECT_EQ(Profile()["life"], 5);
    EXPECT_EQ(Profile().current_level, 2);
}

// The game never waits on a page it cannot show: without the spin wheel the win page
// follows at once, without the offer page the offer counts as declined, and the lose page
// waits for the panels to settle.
TEST_F(LifeCycle, TheEndOfALevelDoesNotHangOnAMissingOrBusyPage) {
    auto drop = [&](const std::string& name) {
        std::erase_if(ui->pages, [&](const Page& p) { return p.name == name; });
    };
    drop("SpinWheel");
    drop("NoMoreMoves");

    UseLevel(1);
    LayQuietBoard();
    StartLevel();
    Frame();
    session->score = 300;
    ASSERT_TRUE(RunUntil([&] { return Shown("YouWinBestScore"); }, kWinSeconds));
    EXPECT_EQ(Profile()["life"], 5);

    UseLevel(5);
    Relay({"GBYB", "RRGR"});
    StartLevel();
    Frame();
    session->movesCount = 0;
    CPanel::uiAnimation = 1;  // a panel is still moving when the board has gone
    ASSERT_TRUE(RunUntil([&] { return session->limitationRoutineIsOver; }, 5));
    EXPECT_FALSE(session->wait);
    RunFor(1);
    EXPECT_FALSE(Shown("YouLose"));
    CPanel::uiAnimation = 0;
    ASSERT_TRUE(RunUntil([&] { return Shown("YouLose"); }, 1));
}

TEST_F(LifeCycle, TheWinPageButtonsShowTheBestScorePageOnlyForANewBest) {
    struct Case {
        int best, score;
        const char* page;
        int bestAfter;
    };
    for (Case c : {Case{500, 300, "YouWin", 500}, Case{300, 300, "YouWin", 300},
                   Case{200, 300, "YouWinBestScore", 300}}) {
        SCOPED_TRACE(c.best);
        ui->ShowPage("Loading");
        pages.clear();
        Profile().score[5] = c.best;
        session->score = c.score;
        session->ShowYouWinPopup();
        EXPECT_EQ(pages, (std::vector<std::string>{c.page}));
        EXPECT_EQ(Profile().GetScore(5), c.bestAfter);
    }
    ui->ShowPage("Loading");
    pages.clear();
    Profile().score[5] = 100;
    session->WinWheelClose();
    EXPECT_EQ(pages, (std::vector<std::string>{"YouWinBestScore"}));
    EXPECT_EQ(Profile().GetScore(5), 300);
}

// Level 18 ends with a win only when its sugar counter reads "4/4"; its goal routine decides
// nothing, but running out of the limit loses it as on any other level.
struct SugarCounterLevel : LevelFixture {
    SugarCounterLevel() {
        auto* object = scene.CreateGameObject("Field");
        field = object->AddComponent<FieldAssistant>();
        field->SugarRecord = scene.CreateGameObject("SugarRecord")->AddComponent<engine::Text>();
        UseLevel(18);
        LayQuietBoard();
    }
    FieldAssistant* field = nullptr;
};

TEST_F(SugarCounterLevel, TheCounterReadingFourOfFourWinsAtOnce) {
    StartLevel();
    Frame();
    session->score = 300;  // the goal routine alone does not end this level
    RunFor(2);
    EXPECT_TRUE(session->targetRoutineIsOver);
    EXPECT_TRUE(session->isPlaying);
    EXPECT_FALSE(Shown("TargetIsReached"));

    field->SugarRecord->text = "4/4";
    ASSERT_TRUE(RunUntil([&] { return ShownWin(); }, 2));
    EXPECT_EQ(field->SugarRecord->text, "0/0");
    EXPECT_EQ(Profile()["life"], 5);
    EXPECT_FALSE(Shown("YouLose"));
}

TEST_F(SugarCounterLevel, RunningOutOfMovesLosesIt) {
    StartLevel();
    Frame();
    session->movesCount = 0;
    ASSERT_TRUE(RunUntil([&] { return session->wait; }, 5));
    session->Continue();
    ASSERT_TRUE(RunUntil([&] { return Shown("YouLose"); }, 5));
    EXPECT_EQ(Profile()["life"], 4);

    // Once the level is over the counter no longer turns it into a win.
    field->SugarRecord->text = "4/4";
    RunFor(1);
    EXPECT_FALSE(ShownWin());
    EXPECT_EQ(Profile()["life"], 4);
}

TEST_F(LifeCycle, QuittingDuringTheOfferEndsTheLevelWithoutALossAndWithoutTheLifeBack) {
    LayQuietBoard();
    StartLevel();
    Frame();
    session->movesCount = 0;
    ASSERT_TRUE(RunUntil([&] { return session->wait; }, 5));

    session->Quit();
    ASSERT_TRUE(RunUntil([&] { return Shown("LevelList"); }, 3));
    EXPECT_EQ(pages.back(), "LevelList");
    EXPECT_EQ(pages[pages.size() - 2], "Loading");
    RunFor(3);
    EXPECT_FALSE(Shown("YouLose"));
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(Profile()["life"], 4);
}

TEST_F(LifeCycle, TheNextLevelAndARestartGoThroughTheMapToTheLevelPopup) {
    struct Case {
        bool next;
        int lives;
        int expectedLevel;
        const char* expectedPage;
    };
    for (Case c : {Case{true, 4, 6, "LevelSelectedPopup"}, Case{false, 4, 5, "LevelSelectedPopup"},
                   Case{true, 0, 6, "NotEnoughLifes"}}) {
        SCOPED_TRACE(c.expectedLevel);
        UseLevel(5);
        Relay({"GBYB", "RRGR"});
        StartLevel();
        Frame();
        Profile()["life"] = c.lives;
        pages.clear();
        c.next ? session->PlayNextLevel() : session->RestartLevel();
        ASSERT_TRUE(RunUntil([&] { return Shown(c.expectedPage); }, 3));
        EXPECT_EQ(pages, (std::vector<std::string>{"Loading", "LevelList", c.expectedPage}));
        EXPECT_EQ(LevelProfile::main->level, c.expectedLevel);
        EXPECT_FALSE(session->isPlaying);
        // The abandoned level's judge is gone: nothing more happens.
        RunFor(3);
        EXPECT_EQ(pages.back(), c.expectedPage);
    }
}

// The level's routines stop when it is left for another level: they would otherwise go on
// judging a board that is being removed (a jelly level without its board has no jelly left).
TEST_F(LifeCycle, ARestartedLevelIsNotJudgedOnItsRemovedBoard) {
    scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
    SessionAssistant::links.fieldShowing = [] { return true; };
    LevelProfile::main->target = FieldTarget::Jelly;
    LayQuietBoard();
    At(0, 0)->jelly = At(0, 0)->gameObject()->AddComponent<Jelly>();
    StartLevel();
    Frame();
    session->score = 150;  // enough for the first star, but a jelly is left
    RunFor(1);
    ASSERT_TRUE(session->isPlaying);

    session->RestartLevel();
    ASSERT_TRUE(RunUntil([&] { return Shown("LevelSelectedPopup"); }, 3));
    EXPECT_FALSE(Slot::folder) << "the board is gone";
    RunFor(3);
    EXPECT_FALSE(Shown("TargetIsReached"));
    EXPECT_FALSE(ShownWin());
    EXPECT_EQ(Profile()["life"], 4);
}

TEST_F(LifeCycle, NothingLeavesTheLevelWhilePanelsAnimate) {
    LayQuietBoard();
    StartLevel();
    Frame();
    pages.clear();
    CPanel::uiAnimation = 1;
    session->PlayNextLevel();
    session->RestartLevel();
    Level::LoadLevel(6);
    RunFor(1);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(LevelProfile::main->level, 5);
    EXPECT_TRUE(session->isPlaying);
}

TEST_F(LifeCycle, SelectingALevelThatDoesNotExistChangesNothing) {
    Level::LoadLevel(99);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(LevelProfile::main->level, 5);
}

TEST_F(LifeCycle, TheLevelChangeFindsTheMapLocationHoldingTheLevel) {
    // Levels below each location: the first holds 1-10, the second 11-25, the third 26-.
    const std::vector<int32_t> locations{0, 10, 25};
    struct Case {
        int level, location;
    };
    for (Case c : {Case{1, 0}, Case{10, 0}, Case{11, 1}, Case{25, 1}, Case{26, 2}, Case{90, 2}}) {
        EXPECT_EQ(SessionAssistant::FindLocation(locations, c.level), c.location) << c.level;
    }
    EXPECT_EQ(SessionAssistant::FindLocation({}, 7), 0) << "no map: location 0";

    int applied = -1;
    SessionAssistant::links.locationLevelNumbers = [&] { return locations; };
    SessionAssistant::links.applyBackground = [&](int32_t location) { applied = location; };
    UseLevel(10);
    LayQuietBoard();
    StartLevel();
    Frame();
    session->PlayNextLevel();
    ASSERT_TRUE(RunUntil([&] { return applied >= 0; }, 3));
    EXPECT_EQ(applied, 1);
}

TEST_F(LifeCycle, PausingTheApplicationShowsThePausePageOnlyDuringALevel) {
    session->isPlaying = false;
    session->OnApplicationPause(true);
    session->OnApplicationPause(false);
    EXPECT_TRUE(pages.empty());

    LayQuietBoard();
    StartLevel();
    pages.clear();
    session->OnApplicationPause(true);
    EXPECT_EQ(pages, (std::vector<std::string>{"Pause"}));
    ui->ShowPage("Field");
    session->OnApplicationPause(false);
    EXPECT_EQ(pages, (std::vector<std::string>{"Pause", "Field", "Pause"}));
}

TEST_F(LifeCycle, TheDeveloperCanCompleteOrFailTheLevelFromTheDebugConsole) {
    engine::ContentErrors errors;
    engine::Templates::LoadFile(engine::Resources::Path("templates/debug_panel.json"), errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
    ASSERT_TRUE(engine::Templates::Instantiate(scene, "DebugCanvas"));
    ASSERT_TRUE(DebugPanel::main);
    DebugPanel::main->Unlock();
    Frame();  // the session registers its actions when it starts
    for (const char* name : {"Complete the level", "Fail the level", "Add a bomb"})
        ASSERT_TRUE(DebugPanel::buttons.count(name) && DebugPanel::buttons.at(name)) << name;
    // The session's own lines reach the console under its category.
    EXPECT_TRUE(DebugPanel::messages.count("Busy_Session"));
    EXPECT_TRUE(DebugPanel::messages.count("Can I Wait_Session"));

    struct Case {
        const char* action;
        const char* page;
        int lives;
    };
    for (Case c :
         {Case{"Complete the level", "YouWinBestScore", 5}, Case{"Fail the level", "YouLose", 4}}) {
        SCOPED_TRACE(c.action);
        Relay({"GBYB", "RRGR"});
        Profile()["life"] = 4;
        pages.clear();
        StartLevel();
        Frame();
        DebugPanel::buttons.at(c.action)->onClick.Invoke();
        ASSERT_TRUE(RunUntil([&] { return Shown(c.page); }, kWinSeconds));
        EXPECT_EQ(Profile()["life"], c.lives);
    }
    // Outside a level the actions do nothing.
    pages.clear();
    DebugPanel::buttons.at("Complete the level")->onClick.Invoke();
    RunFor(2);
    EXPECT_TRUE(pages.empty());
}

}  // namespace
