// The map as shipped in the game scene: every shipped level has its button somewhere on the
// way up, the map lives only while its page is up (and leaves the field view as it was), and
// a press that begins on the interface over the map does not scroll it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "engine/camera.h"
#include "engine/headless/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/level.h"
#include "map/level_button.h"
#include "map/level_map.h"
#include "map/map_location.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "ui/cpanel.h"
#include "ui/field_background.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// Loads the game scene through a headless driver and checks the level map by scrolling it,
// dragging on it and switching pages. The constructor stores preferences and a profile before it
// loads the scene, because the game reads them as it starts; it then steps until the panels rest,
// so a test begins on a settled map page. The lookups ask the running scene anew at each call,
// since map sections come and go, and give null when their object is missing. The derived fixture
// builds on this to replay arrivals at the map for a chosen level.
class MapSceneTest : public ::testing::Test {
  protected:
    MapSceneTest() {
        Input::Reset();
        Screen::SetSize(540, 960);
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Preferences::SetInt("FirstPass", 1);  // straight to the map, no first-run level
        // No free spin due: the daily wheel would open over the map and take the drags.
        UserProfile stored;
        stored.daily_raward = DateTime::FromCalendar(2100, 1, 1, 10);
        UserProfileUtils::WriteProfileOnDevice(stored);
        ContentErrors errors;
        app::LoadGameContent(errors);
        // EXPECT and not ASSERT: a failing ASSERT returns a value from the function, which a
        // constructor may not do. The tests assert the objects they need before they use them.
        EXPECT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        driver.Step();
        driver.RunUntil([] { return CPanel::uiAnimation == 0; }, 2);
    }
    // This body runs before the `driver` member is destroyed, so the scene still exists while the
    // input and the store are cleared for the next test.
    ~MapSceneTest() override {
        Input::Reset();
        Log::SetEcho(true);
        Preferences::DeleteAll();
    }
    // Ask again after a step instead of keeping the list: scrolling and page changes destroy
    // buttons.
    std::vector<LevelButton*> Buttons() { return driver.scene().FindObjectsOfType<LevelButton>(); }
    Camera* MapCamera() { return LevelMap::main ? LevelMap::main->mapCamera.get() : nullptr; }
    Camera* GameCamera() {
        GameObject* o = driver.scene().Find("GameCamera");
        return o ? o->GetComponent<Camera>() : nullptr;
    }
    Image* Background() {
        auto list = driver.scene().FindObjectsOfType<FieldBackground>();
        return list.empty() ? nullptr : list.front()->image.get();
    }

    headless::Driver driver{1};
};

// Only the sections near the screen exist at a time, so the test has to travel: it notes the live
// buttons, drags the map down by 30, steps a frame and repeats. The limit of 400 rounds ends the
// walk even if the camera never comes to rest.
TEST_F(MapSceneTest, EveryShippedLevelHasAButtonOnTheWayUp) {
    ASSERT_TRUE(LevelMap::main && MapCamera());
    std::set<int> seen;
    float lastY = -1;
    for (int step = 0; step < 400; ++step) {
        for (LevelButton* b : Buttons())
            seen.insert(b->level);
        LevelMap::main->Move({0, -30});
        driver.Step();
        const float y = MapCamera()->transform()->position().y;
        // Exact comparison works here because a camera held at its upper bound gets the same
        // position again.
        if (y == lastY) break;  // the top of the map
        lastY = y;
    }
    // The last step may have brought in buttons after the loop took its list, so they are gathered
    // once more.
    for (LevelButton* b : Buttons())
        seen.insert(b->level);
    std::set<int> shipped;
    for (auto& [number, profile] : Level::all)
        shipped.insert(number);
    // Equal sets check both directions: no shipped level lacks a button, and no button leads to a
    // level that does not exist.
    EXPECT_EQ(seen, shipped);
    EXPECT_LE(LevelMap::main->locationsList.size(), 2u) << "only sections near the screen live";
}

// Goes from the map to the field and back on the same map object. `LevelMap::main` still leads to
// it while it is inactive, which is what lets the middle part look at its list and camera.
TEST_F(MapSceneTest, TheMapLivesOnlyWhileItsPageIsUp) {
    UIAssistant* ui = UIAssistant::main.get();
    ASSERT_TRUE(ui && LevelMap::main && GameCamera() && Background());
    EXPECT_EQ(ui->GetCurrentPage(), "LevelList");
    EXPECT_FALSE(Buttons().empty());
    // Under the map nothing else is drawn: the game camera keeps the picture and the field
    // background waits.
    EXPECT_EQ(GameCamera()->clearFlags, CameraClearFlags::Nothing);
    EXPECT_FALSE(Background()->enabled());

    ui->ShowPage("Field", true);
    driver.StepFrames(2);
    EXPECT_TRUE(Buttons().empty());
    EXPECT_TRUE(LevelMap::main->locationsList.empty());
    EXPECT_FALSE(MapCamera()->gameObject()->activeSelf());
    EXPECT_FALSE(LevelMap::main->isActiveAndEnabled()) << "nothing of the map runs on the field";
    EXPECT_EQ(GameCamera()->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_TRUE(Background()->enabled());

    ui->ShowPage("LevelList", true);
    driver.StepFrames(2);
    EXPECT_FALSE(Buttons().empty());
    EXPECT_TRUE(MapCamera()->gameObject()->activeSelf());
}

TEST_F(MapSceneTest, APressOnTheInterfaceDoesNotScrollTheMap) {
    ASSERT_TRUE(MapCamera());
    // Presses at `from`, moves down in ten steps of 20 with a frame after each, and releases at
    // the last point, 200 lower, so that the release adds no movement. Screen y grows upwards,
    // hence the subtraction. The result is how far the map camera rose.
    auto dragDown = [&](Vector2 from) {
        const float before = MapCamera()->transform()->position().y;
        Input::OnMouseButton(0, true, from);
        driver.Step();
        for (int i = 1; i <= 10; ++i) {
            Input::OnMouseMove(from - Vector2{0, 20.0f * i});
            driver.Step();
        }
        Input::OnMouseButton(0, false, from - Vector2{0, 200});
        driver.StepFrames(2);
        return MapCamera()->transform()->position().y - before;
    };
    // The settings button stands in the top-left corner; the open map right of it.
    EXPECT_FLOAT_EQ(dragDown({62, 960 - 164}), 0);
    driver.StepFrames(120);  // nothing left over
    EXPECT_GT(dragDown({400, 960 - 200}), 1) << "the finger pulls the map down, the view goes up";
}

// Makes each section straight from its template, because the live map holds only those near the
// screen, and destroys it at once so that copies do not pile up under the map's content.
TEST_F(MapSceneTest, EverySectionHasALookOfItsOwnAndANameInEachLanguage) {
    ASSERT_TRUE(LevelMap::main);
    const std::vector<std::string>& keys = LevelMap::main->locations;
    std::set<std::string> pictures, titles;
    const auto english = LocalizationAssistant::Load(SystemLanguage::English);
    const auto russian = LocalizationAssistant::Load(SystemLanguage::Russian);
    for (const std::string& key : keys) {
        GameObject* section = Templates::Instantiate(key, LevelMap::main->content->transform());
        ASSERT_TRUE(section) << key;
        Transform* art = section->transform()->Find("Art");
        SpriteRenderer* picture = art ? art->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
        ASSERT_TRUE(picture) << key;
        pictures.insert(picture->sprite);
        const std::string title = section->GetComponent<MapLocation>()->title;
        titles.insert(title);
        EXPECT_TRUE(english.count(title) && russian.count(title)) << key << ": " << title;
        DestroyImmediate(section);
    }
    EXPECT_GE(keys.size(), 6u);
    // A set drops duplicates, so it is as large as the key list only when no two sections share a
    // picture; the titles are checked the same way.
    EXPECT_EQ(pictures.size(), keys.size()) << "no section repeats another's picture";
    EXPECT_EQ(titles.size(), keys.size());
}

// Coming back to the map after a level: what the map shows on its page for a player whose
// current level is `level` (and who has won the last level when `lastWon`).
class MapArrivalTest : public MapSceneTest {
  protected:
    // Changes the profile in memory, then leaves for the field and returns. The detour matters:
    // the map page is already up at the start, and arrival is what triggers the notices. Each
    // switch first waits for running panel animations. The profile must have been read, which the
    // fixture's first step sees to.
    void BackToTheMap(int level, bool lastWon = false) {
        UserProfile* profile = &*ProfileAssistant::main->local_profile;
        profile->current_level = level;
        if (lastWon) profile->SetScore(Level::all.rbegin()->first, 5000);
        for (const char* page : {"Field", "LevelList"}) {
            driver.RunUntil([] { return CPanel::uiAnimation == 0; }, 5);
            UIAssistant::main->ShowPage(page, true);
            driver.StepFrames(2);
        }
    }
    GameObject* Banner() { return LevelMap::main->banner.get(); }
    GameObject* ComingSoon() { return LevelMap::main->comingSoon.get(); }
};

// Levels 11 and 12 lie in the second section and 21 in the third. Arriving at 11 shows the banner,
// 12 stays silent because its section was already named, and 21 shows the next name.
TEST_F(MapArrivalTest, ANewSectionIsNamedOnceWhenThePlayerFirstReachesIt) {
    ASSERT_TRUE(LevelMap::main && Banner() && LevelMap::main->bannerTitle);
    EXPECT_FALSE(Banner()->activeSelf()) << "nothing to announce on the first section";
    ASSERT_GE(LevelMap::main->SectionCount(), 6);
    BackToTheMap(11);  // the first level of the second section
    ASSERT_TRUE(Banner()->activeSelf());
    // The comparison below relies on an unknown key coming back unchanged: a name equal to its key
    // would mean that the phrase is missing.
    const std::string name = LocalizationAssistant::Phrase("map_section_pond");
    EXPECT_NE(name, "map_section_pond") << "the section's name has a phrase";
    EXPECT_EQ(LevelMap::main->bannerTitle->text, name);
    driver.StepSeconds(LevelMap::main->bannerSeconds + 0.5f);
    EXPECT_FALSE(Banner()->activeSelf()) << "the banner goes by itself";
    BackToTheMap(12);
    EXPECT_FALSE(Banner()->activeSelf()) << "a section is announced once";
    BackToTheMap(21);
    EXPECT_TRUE(Banner()->activeSelf());
    EXPECT_EQ(LevelMap::main->bannerTitle->text,
              LocalizationAssistant::Phrase("map_section_orchard"));
}

// Arrives three times at the highest level: open but not won, won, and won again after the notice
// was closed. Only the second arrival may show the notice.
TEST_F(MapArrivalTest, WinningTheLastLevelSaysMoreLevelsAreComingOnce) {
    ASSERT_TRUE(LevelMap::main && ComingSoon());
    const int last = Level::all.rbegin()->first;
    BackToTheMap(last);
    EXPECT_FALSE(ComingSoon()->activeSelf()) << "the last level is open but not won";
    BackToTheMap(last, true);
    ASSERT_TRUE(ComingSoon()->activeSelf());
    EXPECT_FALSE(Banner()->activeSelf()) << "one thing at a time";
    Button* close = ComingSoon()->GetComponent<Button>();
    ASSERT_TRUE(close);
    close->Click();
    EXPECT_FALSE(ComingSoon()->activeSelf());
    BackToTheMap(last, true);
    EXPECT_FALSE(ComingSoon()->activeSelf()) << "shown once for this last level";
    EXPECT_FALSE(Banner()->activeSelf()) << "the last section was announced with it";
}

}  // namespace
