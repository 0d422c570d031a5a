// The level map as the player meets it: which section it opens on, the stars, locks and
// pulse of the buttons, what a tap opens, how far a drag or fling can scroll, how far the
// camera may slide sideways at each zoom, and sections coming and going with the scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/content_assistant.h"
#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "map/level_button.h"
#include "map/level_map.h"
#include "map/map_location.h"
#include "map/score_star_from_memory.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/field_background.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// Runs a LevelMap in a real scene, with small fixture sections of known size and 35 generated
// levels in place of the shipped ones. A test first sets up the profile and the levels, then calls
// Open, since the map picks its section and fills its buttons from them. After that it feeds input
// or calls Move, lets Frames advance the clock and the scene, and reads back the camera, sections
// and buttons. The fixture replaces global state such as Level::all in its constructor and puts
// the saved levels back in its destructor.
constexpr float kFrame = 1.0f / 60.0f;
// Must match the "layer": 2 written into the section templates, because the map camera's culling
// mask lets just this layer through.
constexpr int kMapLayer = 2;

// Sections 20 units tall whose button places stand on the centre line, two units apart;
// one section has no "Buttons" folder at all.
std::string Section(const std::string& name, int places, bool withButtons = true) {
    // Place i stands at y = 1 + 2i, so ten places run from 1 to 19 and end just below the Top
    // connector at 20.
    std::string children;
    for (int i = 0; i < places; ++i)
        children += std::string(i ? "," : "") + R"({"name": "P", "layer": 2, "position": [0, )" +
                    std::to_string(1 + 2 * i) + "]}";
    // The leading comma belongs to the optional part, so leaving the folder out still gives valid
    // JSON.
    std::string buttons =
        withButtons ? R"(, {"name": "Buttons", "layer": 2, "children": [)" + children + "]}" : "";
    return R"({"name": ")" + name + R"(", "layer": 2,
      "components": [{"type": "MapLocation", "nextLocationConnector": "Top",
                      "previousLocationConnector": "Bottom", "background": "bg_)" +
           name + R"("}],
      "children": [{"name": "Bottom", "layer": 2}, {"name": "Top", "layer": 2, "position": [0, 20]})" +
           buttons + "]}";
}

void LoadFixtureSections() {
    // Templates outlive a single test while the fixture is built anew for each one, so later calls
    // find the first section and return.
    if (Templates::Has("MapTest10a")) return;
    ContentErrors errors;
    LoadSharedContent(errors);  // the shipped level button and its clip
    Templates::LoadText(R"({"templates": [)" + Section("MapTest10a", 10) + "," +
                            Section("MapTest10b", 10) + "," + Section("MapTest15", 15) + "," +
                            Section("MapTestBare", 0, false) + "]}",
                        "map_test.json", errors);
    // A fatal assertion needs a function returning void and leaves just that function, which is
    // one reason this loading is not written straight into the constructor.
    ASSERT_TRUE(errors.list().empty()) << errors.ToString();
}

class LevelMapTest : public ::testing::Test {
  protected:
    LevelMapTest() {
        Log::SetEcho(false);
        logListener_ = Log::AddListener([this](LogType type, const std::string& m) {
            if (type == LogType::Error) errors.push_back(m);
        });
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Time::Reset();
        Input::Reset();
        Screen::SetSize(540, 960);
        LoadFixtureSections();
        Level::all.clear();
        for (int n = 1; n <= 35; ++n) {
            auto profile = std::make_shared<LevelProfile>();
            profile->firstStarScore = 1000;
            profile->secondStarScore = 2000;
            profile->thirdStarScore = 3000;
            Level::Register(profile, n);
        }
        scene.CreateGameObject("Content")->AddComponent<ContentAssistant>()->Initialize();
        // The profile keeper stays asleep: the test writes the profile by hand.
        GameObject* keeper = scene.CreateGameObject("Profile");
        keeper->SetActive(false);
        ProfileAssistant* assistant = keeper->AddComponent<ProfileAssistant>();
        ProfileAssistant::main = assistant;
        assistant->local_profile.emplace();
        profile = &*assistant->local_profile;
        profile->inventory["life"] = 5;
    }
    ~LevelMapTest() override {
        Log::RemoveListener(logListener_);
        Log::SetEcho(true);
        Input::Reset();
    }

    // The map with its camera and content root, built from the given section keys.
    LevelMap* Open(std::vector<std::string> sections = {"MapTest10a", "MapTest10b", "MapTest15"}) {
        GameObject* cameraObject = scene.CreateGameObject("MapCamera");
        cameraObject->transform()->localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<Camera>();
        camera->cullingMask = 1 << kMapLayer;
        GameObject* content = scene.CreateGameObject("Map");
        content->layer = kMapLayer;
        GameObject* holder = scene.CreateGameObject("LevelMap");
        // The holder stays inactive until camera, content and sections are assigned; otherwise the
        // map would wake with empty fields.
        holder->SetActive(false);
        map = holder->AddComponent<LevelMap>();
        map->mapCamera = camera;
        map->content = content;
        map->locations = std::move(sections);
        holder->SetActive(true);
        Frames(2);
        return map;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The order matters: input fed before the call is seen by the first step, and NewFrame
            // then clears the one-frame press and release states.
            Time::Advance(kFrame);
            scene.Step();
            Input::NewFrame();
        }
    }
    std::vector<int> LiveSections() const {
        std::vector<int> out;
        // An entry can hold an empty reference once its section is gone, so just those that still
        // resolve are listed.
        for (auto& [number, location] : map->locationsList)
            if (location) out.push_back(number);
        return out;
    }
    // Finds buttons of sections that are currently built; null means the level has no button or
    // its section is not live.
    LevelButton* Button(int level) {
        for (LevelButton* b : scene.FindObjectsOfType<LevelButton>())
            if (b->level == level) return b;
        return nullptr;
    }
    // Screen y counts up from the bottom, so the lower edge is 0 and the upper edge 960 in the
    // checks.
    Vector2 OnScreen(const Transform* t) const {
        Vector3 p = camera->WorldToScreenPoint(t->position());
        return {p.x, p.y};
    }
    float CameraY() const { return camera->transform()->position().y; }
    // A mouse press held for `frames` frames while moving by `move` in all, then released.
    void Press(Vector2 at, int frames, Vector2 move = {}) {
        // The press lasts frames + 1 frames before the release is seen: 24 gives 25/60, about 0.42
        // s, and 3 gives about 0.07 s. The movement is spread evenly over the frames after the
        // first.
        Input::OnMouseButton(0, true, at);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Input::OnMouseMove(at + move * (static_cast<float>(i) / frames));
            Frames(1);
        }
        Input::OnMouseButton(0, false, at + move);
        Frames(1);
    }

    Scene scene;
    TestPlatform platform;
    UserProfile* profile = nullptr;
    Camera* camera = nullptr;
    LevelMap* map = nullptr;
    std::vector<std::string> errors;

  private:
    int logListener_ = 0;
};

TEST_F(LevelMapTest, TheMapOpensOnTheSectionThatHoldsTheTargetLevel) {
    struct Case {
        int currentLevel;
        int inPlay;  // 0: no level chosen
        int section;
    };
    const Case cases[] = {{1, 0, 0},  {10, 0, 0}, {11, 0, 1}, {20, 0, 1},
                          {21, 0, 2}, {35, 0, 2}, {30, 12, 1}};
    for (const Case& c : cases) {
        profile->current_level = c.currentLevel;
        LevelProfile::main = c.inPlay ? Level::all.at(c.inPlay) : nullptr;
        Open();
        EXPECT_EQ(map->locationLevelNumber, (std::vector<int32_t>{0, 10, 20}));
        // The start section is the only one made under the content root at the origin.
        MapLocation* start = nullptr;
        for (auto& [number, location] : map->locationsList)
            if (location && location->transform()->localPosition == Vector3::zero())
                start = location.get();
        ASSERT_TRUE(start) << c.currentLevel;
        EXPECT_EQ(start->number, c.section) << "current level " << c.currentLevel;
        scene.Destroy(map->gameObject());
        scene.Destroy(map->content.get());
        scene.Destroy(camera->gameObject());
        Frames(1);
    }
}

TEST_F(LevelMapTest, LevelsBeyondTheAuthoredSectionsGetTheSectionsAgain) {
    profile->current_level = 33;
    Open({"MapTest10a", "MapTest10b"});
    // Two sections of ten are repeated until 35 levels fit, which takes four. Section 2 is the
    // first template again and section 3 the second; the latter covers 31 to 40 but gets buttons
    // up to 35.
    EXPECT_EQ(map->locationLevelNumber, (std::vector<int32_t>{0, 10, 20, 30}));
    EXPECT_EQ(map->TemplateOf(2), "MapTest10a");
    EXPECT_EQ(LiveSections().back(), 3);
    ASSERT_TRUE(Button(33));
    EXPECT_FALSE(Button(36)) << "the last section ends with the last level";
    map->ApplyBackground(3);
    EXPECT_EQ(FieldBackground::background, "bg_MapTest10b");
}

// The map counts a star as the level did when it was won: a best score that reaches a
// threshold earns it.
TEST_F(LevelMapTest, StarsCountEveryThresholdTheBestScoreReaches) {
    const std::pair<int, int> cases[] = {{0, 0},    {999, 0},  {1000, 1}, {1999, 1},
                                         {2000, 2}, {2999, 2}, {3000, 3}, {9000, 3}};
    for (auto [score, stars] : cases) {
        profile->score[4] = score;
        EXPECT_EQ(ScoreStarFromMemory::HowManyStars(4), stars) << "best score " << score;
    }
    profile->score[99] = 5000;
    EXPECT_EQ(ScoreStarFromMemory::HowManyStars(99), 0) << "a level the game does not have";

    profile->current_level = 3;
    profile->score[2] = 2500;
    Open();
    ASSERT_TRUE(Button(2) && Button(1));
    EXPECT_EQ(Button(2)->stars->srenderer->sprite, "stars_2");
    EXPECT_EQ(Button(1)->stars->srenderer->sprite, "") << "no score, no stars";
}

TEST_F(LevelMapTest, TheCurrentLevelIsOpenAndPulsingAndTheNextIsLocked) {
    // Targets are set before Open because a button takes its node picture from its level's target;
    // a locked button shows the closed picture instead.
    Level::all.at(3)->target = FieldTarget::Jelly;
    Level::all.at(2)->target = FieldTarget::Block;
    profile->current_level = 3;
    profile->score[4] = 3500;  // a best score on a locked level shows no stars
    Open();
    LevelButton* current = Button(3);
    LevelButton* next = Button(4);
    ASSERT_TRUE(current && next && Button(2));
    EXPECT_FALSE(current->IsLocked());
    EXPECT_TRUE(current->anim->IsPlaying(LevelButton::currentClip));
    EXPECT_EQ(current->background->sprite, "map_node_jelly");
    EXPECT_EQ(Button(2)->background->sprite, "map_node_block");
    EXPECT_FALSE(Button(2)->anim->isPlaying());
    EXPECT_TRUE(next->IsLocked());
    EXPECT_EQ(next->background->sprite, "map_node_closed");
    EXPECT_FALSE(next->stars->gameObject()->activeSelf());

    // Winning level 3 opens level 4; the buttons follow when the map page is shown again.
    profile->current_level = 4;
    // Invoked directly, the event stands in for a real page change. Changing current_level alone
    // does not refresh buttons that already exist.
    UIAssistant::onShowPage.Invoke("LevelList");
    EXPECT_FALSE(next->IsLocked());
    EXPECT_NE(next->background->sprite, "map_node_closed");
    EXPECT_TRUE(next->stars->gameObject()->activeSelf());
    EXPECT_TRUE(next->anim->IsPlaying(LevelButton::currentClip));
    EXPECT_FALSE(current->anim->isPlaying());
    // The button that stopped pulsing must have its BG back at full scale, not at whatever size it
    // had when the clip ended.
    EXPECT_EQ(current->transform()->Find("BG")->localScale, Vector3::one());
}

TEST_F(LevelMapTest, ATapOpensAnOpenLevelAndALockedOneOnlyShowsItsScenery) {
    profile->current_level = 2;
    Open();
    ASSERT_TRUE(Button(2) && Button(3));
    Press(OnScreen(Button(3)->transform()), 2);
    EXPECT_FALSE(LevelProfile::main) << "a locked level cannot be opened";
    EXPECT_EQ(FieldBackground::background, "bg_MapTest10a");

    struct Case {
        const char* what;
        int frames;
        Vector2 move;
        bool opens;
    };
    // 24 frames come to about 0.42 s, over the 0.3 s limit. A move of 33 pixels is 6.1 % of the
    // 540-pixel width, while the wobble of (6, 6) is about 8.5 pixels, or 1.6 %.
    const Case cases[] = {
        {"a press held longer than 0.3 s", 24, {}, false},
        {"a press that moves 6 % of the screen", 3, {0, 33}, false},
        {"a quick tap that wobbles a little", 3, {6, 6}, true},
    };
    for (const Case& c : cases) {
        LevelProfile::main = nullptr;
        Frames(30);  // the fling of the last press dies down
        // The button's screen position is worked out afresh for each case, since the earlier drag
        // may have moved the map.
        Press(OnScreen(Button(2)->transform()), c.frames, c.move);
        EXPECT_EQ(LevelProfile::main != nullptr, c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(LevelProfile::main, Level::all.at(2));
        }
    }
}

TEST_F(LevelMapTest, TheMapEndsStopAtTheScreenEdgesAndStopTheFling) {
    Open();
    MapLocation* bottom = map->locationsList.at(0).get();
    ASSERT_TRUE(bottom);
    // Pushing the content upward at the bottom of the map: its bottom edge stays on the
    // bottom of the screen.
    map->inertion = {0, 40};
    // Reaching the end must clear the fling as well as clamp the position, or the leftover speed
    // would keep pushing against the edge.
    map->Move({0, 500});
    EXPECT_NEAR(OnScreen(bottom->Bottom()).y, 0, 0.5f);
    EXPECT_EQ(map->inertion, Vector2{});

    // A fling downward runs on, slows by the friction and reaches the top end of the map.
    map->inertion = {0, -60};
    Frames(1);
    // Friction pulls the speed toward zero by friction times the frame time, so a negative fling
    // grows by that amount in one frame.
    EXPECT_NEAR(map->inertion.y, -60 + map->friction * kFrame, 1e-3f);
    // Ten seconds of frames give the fling time to carry the view from the bottom of the map to
    // its top.
    Frames(600);
    ASSERT_TRUE(map->locationsList.count(2) && map->locationsList.at(2));
    EXPECT_NEAR(OnScreen(map->locationsList.at(2)->Top()).y, 960, 0.5f);
    EXPECT_EQ(map->inertion, Vector2{});
    EXPECT_EQ(map->locationsList.count(0), 0u) << "the bottom section left with the scroll";
    EXPECT_LE(LiveSections().size(), 2u);

    // And back down by dragging: sections below return.
    for (int i = 0; i < 120; ++i)
        map->Move({0, 40});
    // 120 moves of 40 pixels make 4800 pixels, about 91 units at this zoom, well over the height
    // of three 20-unit sections, so the view surely ends against the bottom.
    EXPECT_TRUE(map->locationsList.count(0));
    EXPECT_NEAR(OnScreen(map->locationsList.at(0)->Bottom()).y, 0, 0.5f);
}

TEST_F(LevelMapTest, TheCameraSlidesSidewaysOnlyWhenZoomedIn) {
    Open();
    // This comes to about 9.10, the half height at which the view is 10.24 units wide: 1024 pixels
    // of artwork at 100 pixels per unit exactly fill the screen's width.
    EXPECT_FLOAT_EQ(map->camSizeMax, 1024 * 960 * 0.5f / (540 * 100.0f));
    EXPECT_FLOAT_EQ(camera->orthographicSize, map->camSizeMax);
    map->Move({-300, 0});
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 0) << "fully zoomed out";

    // The wheel zooms in down to the closest size.
    for (int i = 0; i < 20; ++i) {
        Input::OnMouseWheel({0, -1});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.5f);
    // The reach is half the artwork's width less half the view's: 5.12 - 3.5 * 540 / 960 = 5.12 -
    // 1.97, about 3.15 units to either side.
    const float reach = (map->camSizeMax - 3.5f) * 1024 / (map->camSizeMax * 200);
    map->Move({-60, 0});
    EXPECT_GT(camera->transform()->position().x, 0);
    map->Move({-3000, 0});
    EXPECT_FLOAT_EQ(camera->transform()->position().x, reach);
    map->Move({6000, 0});
    EXPECT_FLOAT_EQ(camera->transform()->position().x, -reach);
}

TEST_F(LevelMapTest, OnAPhoneOneFingerScrollsAndTwoFingersZoom) {
    platform.device.platformName = "Android";
    // Level 15 lies in the middle section, which leaves room above, so the end of the map does not
    // cut the scroll short.
    profile->current_level = 15;
    Open();
    const float size = camera->orthographicSize;
    const float y = CameraY();
    Input::OnTouchDown(0, {270, 500});
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        Input::OnTouchMove(0, {270, 500 - 25.0f * i});
        Frames(1);
    }
    // The map follows the finger down, so the view moves up by as much.
    EXPECT_NEAR(CameraY() - y, 100 * 2 * size / 960, 1e-3f);

    // A second finger, then the two spread apart: the camera closes in.
    Input::OnTouchDown(1, {270, 700});
    Frames(1);
    // The fingers start 300 pixels apart, at 400 and 700, and finish 460 apart, at 320 and 780.
    for (int i = 1; i <= 4; ++i) {
        Input::OnTouchMove(0, {270, 400 - 20.0f * i});
        Input::OnTouchMove(1, {270, 700 + 20.0f * i});
        Frames(1);
    }
    EXPECT_LT(camera->orthographicSize, size);
    EXPECT_GE(camera->orthographicSize, map->camSizeMin);
    Input::OnTouchUp(0, {270, 320});
    Input::OnTouchUp(1, {270, 780});
    Frames(3);
    EXPECT_FALSE(map->drag);
}

TEST_F(LevelMapTest, ASectionWithoutButtonsStillScrollsAndBringsItsNeighbours) {
    // Levels 1 to 10 remain, exactly as many as the second section has places.
    Level::all.erase(Level::all.find(11), Level::all.end());
    profile->current_level = 1;
    Open({"MapTestBare", "MapTest10a"});
    // The bare section holds no level, so level 1 lies in the second one, which the map
    // opens on; the bare one below is brought in and complains once.
    EXPECT_EQ(map->locationLevelNumber, (std::vector<int32_t>{0, 0}));
    // The start section is number 1, so finding 0 here shows that a section without buttons is
    // still brought in as a neighbour.
    EXPECT_EQ(LiveSections(), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "I can't find Buttons folder"), 1);
    ASSERT_TRUE(Button(1) && Button(10));
    EXPECT_FALSE(Button(11));
}

TEST_F(LevelMapTest, PlacesBeyondTheLastLevelStayEmpty) {
    // With 23 levels left, the last section fills three of its fifteen places, 21 to 23.
    Level::all.erase(Level::all.find(24), Level::all.end());
    profile->current_level = 23;
    Open();
    EXPECT_TRUE(Button(21) && Button(23));
    EXPECT_FALSE(Button(24));
}

TEST_F(LevelMapTest, TheLevelInPlayGetsTheBackgroundOfItsSection) {
    Open();
    ASSERT_TRUE(SessionAssistant::links.applyBackground &&
                SessionAssistant::links.locationLevelNumbers);
    const auto below = SessionAssistant::links.locationLevelNumbers();
    SessionAssistant::links.applyBackground(SessionAssistant::FindLocation(below, 15));
    EXPECT_EQ(FieldBackground::background, "bg_MapTest10b");
    scene.DestroyImmediate(map->gameObject());
    EXPECT_FALSE(SessionAssistant::links.applyBackground) << "no map, no links";
}

TEST_F(LevelMapTest, TurningTheScreenKeepsTheTargetLevelInView) {
    // Portrait settles the camera on the map's end for the first levels; a landscape screen
    // shows a much shorter stretch, which must still hold the level the player is on.
    struct Case {
        int currentLevel;
        int width, height;
    };
    const Case cases[] = {
        {1, 1280, 720}, {5, 1280, 720}, {17, 1280, 720}, {25, 1280, 720}, {5, 720, 1280}};
    for (const Case& c : cases) {
        profile->current_level = c.currentLevel;
        Screen::SetSize(540, 960);
        Open();
        Screen::SetSize(c.width, c.height);
        UIAssistant::onScreenResize.Invoke();
        Frames(2);
        LevelButton* button = Button(c.currentLevel);
        ASSERT_TRUE(button) << "level " << c.currentLevel << " at " << c.width << " x " << c.height;
        const Vector2 at = OnScreen(button->transform());
        EXPECT_GT(at.y, 0) << "level " << c.currentLevel << " at " << c.width << " x " << c.height;
        EXPECT_LT(at.y, static_cast<float>(c.height)) << "level " << c.currentLevel;
        // A notice without a change of size (a new field background) leaves the view alone.
        const float y = CameraY();
        UIAssistant::onScreenResize.Invoke();
        Frames(1);
        EXPECT_FLOAT_EQ(CameraY(), y);
        scene.Destroy(map->gameObject());
        scene.Destroy(map->content.get());
        scene.Destroy(camera->gameObject());
        Frames(1);
    }
}

}  // namespace
