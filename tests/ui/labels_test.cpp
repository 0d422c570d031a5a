// Labels built from templates and game values, the level popup's goal sentence, and the
// masks that show parts of a screen by the level's goal and limit kinds.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/platform/services.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "level/level_profile.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/dina_label.h"
#include "ui/limitation_mask.h"
#include "ui/localization_assistant.h"
#include "ui/mode_mask.h"
#include "ui/target_description_display.h"

using namespace engine;

namespace {

// Puts the shared state that labels read into a known form: in-memory preferences, a scripted
// clock, level 12 as LevelProfile::main, and a scene holding the localization and session
// assistants. A test changes `level`, `session` or a profile, builds or redraws a label, and
// compares the text it shows.
class LabelsTest : public ::testing::Test {
  protected:
    LabelsTest() {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        // The expected texts, such as "Clear the Jelly", are English, so the language is fixed
        // before the scene with the LocalizationAssistant loads.
        Preferences::SetString("Language", "English");
        auto c = std::make_unique<ScriptedClock>();
        // The raw pointer is taken before the move, because ownership passes to Platform on the
        // next line. It must not be used once other services are installed.
        clock = c.get();
        Platform::Install(std::move(c));
        level = std::make_shared<LevelProfile>();
        level->level = 12;
        // The fixture keeps its own pointer to the level, so a test can edit it through `level`
        // and can also clear LevelProfile::main to try the case without a level.
        LevelProfile::main = level;
        ContentErrors errors;
        EXPECT_TRUE(driver.LoadSceneText(R"({"objects": [{"name": "Managers", "components": [
            {"type": "LocalizationAssistant", "languages": ["English"]},
            {"type": "SessionAssistant"}]}]})",
                                         errors))
            << errors.ToString();
        session = SessionAssistant::main.get();
    }
    // The body runs before the members are destroyed, so the driver's scene is torn down with the
    // desktop services already back in place.
    ~LabelsTest() override {
        Platform::InstallDesktop();
        Preferences::DeleteAll();
    }

    // The text and masks are set after AddComponent, so UpdateLabel is called by hand to draw with
    // them. A mask pairs a token with a word: {"n", "CurrentLevel"} turns "{n}" into "12".
    DinaLabel* MakeLabel(const std::string& text, std::vector<DinaLabel::Mask> masks) {
        GameObject* o = driver.scene().CreateGameObject("Label");
        o->AddComponent<Text>();
        auto* label = o->AddComponent<DinaLabel>();
        label->text = text;
        label->masks = std::move(masks);
        label->UpdateLabel();
        return label;
    }
    std::string Shown(const DinaLabel* label) { return label->label->text; }
    // Builds a new label on every call, so the word is read at that moment and not taken from an
    // earlier drawing.
    std::string Word(const std::string& word) { return Shown(MakeLabel("{w}", {{"w", word}})); }

    // The returned reference points into the component's local_profile, so edits made through it
    // show in labels drawn later.
    UserProfile& Profile() {
        auto* p = driver.scene().CreateGameObject("Profile")->AddComponent<ProfileAssistant>();
        p->local_profile = UserProfile{};
        return *p->local_profile;
    }

    headless::Driver driver{1};
    ScriptedClock* clock = nullptr;
    std::shared_ptr<LevelProfile> level;
    SessionAssistant* session = nullptr;
};

// A token that occurs twice is replaced in both places. One without a mask, or whose mask names an
// unknown word, stays in the text with its braces.
TEST_F(LabelsTest, TokensAreReplacedByTheirWords) {
    struct Case {
        const char* text;
        std::vector<DinaLabel::Mask> masks;
        const char* shown;
    } cases[] = {
        {"Level {n}", {{"n", "CurrentLevel"}}, "Level 12"},
        {"{n} of {n}", {{"n", "CurrentLevel"}}, "12 of 12"},
        {"Level {n}", {}, "Level {n}"},
        {"Level {n}", {{"n", "NoSuchWord"}}, "Level {n}"},
        {"{a}/{b}", {{"a", "CurrentMoves"}, {"b", "CurrentLevel"}}, "7/12"},
    };
    session->movesCount = 7;
    for (auto& c : cases)
        EXPECT_EQ(Shown(MakeLabel(c.text, c.masks)), c.shown) << c.text;

    // The text is empty, so "Level 12" has to come from the phrase stored under the key, with mask
    // "0" supplying the 12.
    DinaLabel* phrase = MakeLabel("", {{"0", "CurrentLevel"}});
    phrase->localized = true;
    phrase->key = "field_level";
    phrase->UpdateLabel();
    EXPECT_EQ(Shown(phrase), "Level 12");
}

TEST_F(LabelsTest, WordsReadTheGameAsItIsNow) {
    session->score = 1234;
    session->timeLeft = 95;
    level->target = FieldTarget::Jelly;
    // The -2 is shown as 0, so a colour collected beyond its target never appears as a negative
    // count, and all six entries stay in the list.
    session->countOfEachTargetCount = {3, 0, -2, 5, 0, 0};
    EXPECT_EQ(Word("CurrentScore"), "1234");
    EXPECT_EQ(Word("CurrentTime"), "01:35");
    EXPECT_EQ(Word("TargetModeName"), "Clear the Jelly");
    EXPECT_EQ(Word("ColorCollections"), "3,0,0,5,0,0");
    EXPECT_EQ(Word("SpinCost"), "0");  // no wheel yet: its starting price

    UserProfile& profile = Profile();
    profile.SetItemCount("life", 4);
    // The score is stored under 12, the number of the fixture's level, so that BestScore finds it.
    profile.SetScore(12, 900);
    EXPECT_EQ(Word("LifesCount"), "4");
    EXPECT_EQ(Word("BestScore"), "900");

    // Without a level, a number word falls back to "0" and a name word to an empty text.
    LevelProfile::main = nullptr;
    EXPECT_EQ(Word("CurrentLevel"), "0");
    EXPECT_EQ(Word("TargetModeName"), "");
}

// A sentence about the selected booster names it in the player's language; the catalogue's
// own name (which its icon is looked up by) stays as it is.
TEST_F(LabelsTest, TheSelectedBoosterIsNamedInThePlayersLanguage) {
    DinaLabel::links.boosterSelectedId = [] { return std::string("spoon"); };
    // This stub returns "Spoon" whatever the language, so the Russian title expected below can
    // come only from the localization.
    DinaLabel::links.storeItemName = [](const std::string&) { return std::string("Spoon"); };
    EXPECT_EQ(Word("BoosterSelectedTitle"), "Spoon");
    LocalizationAssistant::main->LearnLanguage(SystemLanguage::Russian);
    EXPECT_EQ(Word("BoosterSelectedTitle"), "Ложка");
    EXPECT_EQ(Word("BoosterSelectedName"), "Spoon");
    DinaLabel::links.boosterSelectedId = nullptr;
    EXPECT_EQ(Word("BoosterSelectedTitle"), "") << "no booster selected";
}

// With 5 lives the timer reads "Full" even though 95 seconds remain. A moment already past shows
// as "00:00", and 75 minutes shows as "15:00" because whole hours are dropped.
TEST_F(LabelsTest, NextLifeTimerShowsMinutesAndSecondsOrFull) {
    UserProfile& profile = Profile();
    struct Case {
        int lives;
        double secondsLeft;
        const char* shown;
    } cases[] = {
        {4, 95, "01:35"},      {4, 0, "00:00"}, {4, -30, "00:00"},
        {4, 75 * 60, "15:00"}, {5, 95, "Full"},
    };
    for (auto& c : cases) {
        profile.SetItemCount("life", c.lives);
        // Measured from the scripted clock, so the seconds left do not depend on the machine's
        // time.
        profile.next_life_time = clock->Now().AddSeconds(c.secondsLeft);
        EXPECT_EQ(Word("NextLifeTimer"), c.shown) << c.lives << " lives, " << c.secondsLeft;
    }
}

TEST_F(LabelsTest, LabelsRedrawOnItemChangesAndPeriodically) {
    DinaLabel* label = MakeLabel("{s}", {{"s", "CurrentScore"}});
    session->score = 50;
    // `update` has not been set yet, so this redraw comes from the item refresh alone.
    ItemCounter::RefreshAll();
    EXPECT_EQ(Shown(label), "50");

    // From here the label also redraws by itself. The steps add up to 0.1 + 0.12 = 0.22 s, which
    // passes the 0.2 s delay, and the wait then starts again.
    label->update = true;
    label->delay = 0.2f;
    session->score = 60;
    driver.StepSeconds(0.1f);
    EXPECT_EQ(Shown(label), "50");  // not yet 0.2 s of real time
    driver.StepSeconds(0.12f);
    EXPECT_EQ(Shown(label), "60");
    session->score = 70;
    driver.StepSeconds(0.1f);
    EXPECT_EQ(Shown(label), "60");  // not yet 0.2 s since the last redraw
    driver.StepSeconds(0.12f);
    EXPECT_EQ(Shown(label), "70");

    // Compared as a difference, since other objects may be listening too. Destroying the label
    // must take away exactly one listener.
    size_t listening = ItemCounter::refreshCount();
    driver.scene().DestroyImmediate(label->gameObject());
    EXPECT_EQ(ItemCounter::refreshCount(), listening - 1);
    ItemCounter::RefreshAll();  // nothing left that would draw into a destroyed label
}

// The popup tells a score level's two goals (what wins when the limit is used up, what wins
// at once) and a colour level's counts.
TEST_F(LabelsTest, TargetDescriptionTellsGoalAndLimit) {
    // Move limits are shown 20 higher than the level's own (20 gives 40, 5 gives 25), while a time
    // limit is shown as set (90 gives 01:30). Equal colour counts merge into "33 sweets of each of
    // 3 colours"; unequal ones are listed, with zeros left out.
    struct Case {
        FieldTarget target;
        Limitation limitation;
        int limit;
        std::array<int, 6> colors;
        const char* shown;
    } cases[] = {
        {FieldTarget::None,
         Limitation::Moves,
         20,
         {},
         "Score 1000 points to win, or 3000 to win at once. Moves: 40."},
        {FieldTarget::Jelly, Limitation::Time, 90, {}, "Clear all the jelly (2). Time: 01:30."},
        {FieldTarget::Block, Limitation::Moves, 5, {}, "Break all the crates (1). Moves: 25."},
        {FieldTarget::Color,
         Limitation::Moves,
         5,
         {33, 33, 0, 33, 0, 0},
         "Collect 33 sweets of each of 3 colours. Moves: 25."},
        {FieldTarget::Color,
         Limitation::Moves,
         5,
         {0, 20, 10, 0, 0, 0},
         "Collect sweets of 2 colours: 20, 10. Moves: 25."},
    };
    level->firstStarScore = 1000;
    level->thirdStarScore = 3000;
    // Two slots carry jelly, at levels 1 and 2, and the sentence says (2): it counts slots and
    // does not add up the levels. The single "Block" slot gives the (1) for crates.
    level->slots->resize(3);
    (*level->slots)[0].jelly_level = 1;
    (*level->slots)[1].jelly_level = 2;
    (*level->slots)[2].block_type = "Block";
    GameObject* o = driver.scene().CreateGameObject("Goal");
    o->AddComponent<Text>();
    auto* display = o->AddComponent<TargetDescriptionDisplay>();
    for (auto& c : cases) {
        level->target = c.target;
        level->limitation = c.limitation;
        level->limit = c.limit;
        level->countOfEachTargetCount = std::make_shared<std::array<int, 6>>(c.colors);
        // Switching the object off and on makes the display write its sentence again from the
        // level fields just set.
        o->SetActive(false);
        o->SetActive(true);
        EXPECT_EQ(display->text->text, c.shown);
    }
    LevelProfile::main = nullptr;
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(display->text->text, "");
}

// The masks switch their child objects on or off when Refresh is called, comparing the current
// level's target or limitation with visibleMask.
TEST_F(LabelsTest, MasksShowTheirChildrenOnlyForListedKinds) {
    GameObject* mode = driver.scene().CreateGameObject("Mode");
    auto* modeMask = mode->AddComponent<ModeMask>();
    modeMask->visibleMask = {FieldTarget::Jelly, FieldTarget::Block};
    GameObject* modeChild = driver.scene().CreateGameObject("Counter", mode->transform());
    GameObject* limit = driver.scene().CreateGameObject("Limit");
    auto* limitMask = limit->AddComponent<LimitationMask>();
    limitMask->visibleMask = {Limitation::Time};
    GameObject* limitChild = driver.scene().CreateGameObject("Clock", limit->transform());

    level->target = FieldTarget::Jelly;
    level->limitation = Limitation::Time;
    modeMask->Refresh();
    limitMask->Refresh();
    EXPECT_TRUE(modeChild->activeSelf());
    EXPECT_TRUE(limitChild->activeSelf());

    level->target = FieldTarget::Color;
    level->limitation = Limitation::Moves;
    modeMask->Refresh();
    limitMask->Refresh();
    EXPECT_FALSE(modeChild->activeSelf());
    EXPECT_FALSE(limitChild->activeSelf());

    // Block is in visibleMask, so with a level the child would come back. It stays hidden because
    // there is no level to read.
    level->target = FieldTarget::Block;
    LevelProfile::main = nullptr;
    modeMask->Refresh();
    EXPECT_FALSE(modeChild->activeSelf());
}

}  // namespace
