// The field view: the game camera fits boards of several sizes into the field area, puts the
// grid's centre on the area's centre, slides in and out once each, re-fits on a screen
// change only while the board is shown; the background covers the screen; children follow
// the screen orientation.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite_library.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/level_profile.h"
#include "ui/field_area.h"
#include "ui/field_background.h"
#include "ui/game_camera.h"
#include "ui/screen_orientation_mask.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        Time::Reset();
        Screen::SetSize(1080, 1920);
        LevelProfile::main = std::make_shared<LevelProfile>();
        canvasObject = scene.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = {1080, 1920};
    }

    void Board(int width, int height) {
        LevelProfile::main->width = width;
        LevelProfile::main->height = height;
    }
    RectTransform* Area(Vector2 size, Vector2 position = {0, 0}) {
        GameObject* o = scene.CreateGameObject("FieldArea", canvasObject->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = position;
        o->AddComponent<Image>();
        o->AddComponent<FieldArea>();
        return r;
    }
    GameCamera* MakeCamera() {
        GameObject* o = scene.CreateGameObject("GameCamera");
        o->transform()->localPosition = GameCamera::awayPosition;
        camera = o->AddComponent<Camera>();
        return o->AddComponent<GameCamera>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(kFrame);
            scene.Step();
        }
    }
    Vector3 At() const { return camera->transform()->position(); }

    Scene scene;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, TheGridFitsTheFieldAreaOnWhicheverSideIsTighter) {
    struct Case {
        int w, h;
        int screenW, screenH;
        Vector2 area;
        float size;
    };
    // 0.7 between cells; the area is in canvas units of a canvas that matches the screen.
    const Case cases[] = {
        {9, 9, 1080, 1920, {1000, 1000}, 6.048f},  // both sides fill at once
        {9, 6, 1080, 1920, {1000, 1000}, 6.048f},  // a flat board: the width decides
        {6, 9, 1080, 1920, {1000, 1000}, 6.048f},  // a tall board: the height decides
        {5, 5, 1080, 1920, {1000, 1000}, 3.36f},
        {12, 12, 1080, 1920, {1080, 1200}, 7.467f},  // the whole width: the width decides
        {12, 8, 1920, 1080, {1920, 700}, 4.32f},     // a wide screen: the height decides
    };
    GameCamera* gc = MakeCamera();
    for (const Case& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        canvas->referenceResolution = {static_cast<float>(c.screenW),
                                       static_cast<float>(c.screenH)};
        Board(c.w, c.h);
        RectTransform* area = Area(c.area);
        FieldArea::main()->UpdateParameters();
        EXPECT_NEAR(gc->GetTargetSize(), c.size, 0.01f) << c.w << "x" << c.h;
        // The grid's edges then lie inside the area, one of them on its border.
        const float size = gc->GetTargetSize();
        const float unitsPerWorld = c.screenH / (2 * size);
        EXPECT_LE(0.7f * c.w * unitsPerWorld, c.area.x + 0.5f);
        EXPECT_LE(0.7f * c.h * unitsPerWorld, c.area.y + 0.5f);
        scene.DestroyImmediate(area->gameObject());
    }
}

TEST_F(CameraTest, AnAreaOffCentreMovesTheCameraTheOtherWay) {
    Board(9, 9);
    Area({1000, 1000}, {0, 100});
    GameCamera* gc = MakeCamera();
    FieldArea::main()->UpdateParameters();
    const float size = gc->GetTargetSize();
    Vector3 target = GameCamera::GetTargetPosition(size);
    EXPECT_NEAR(target.y, -200.0f / 1920.0f * size, 1e-4f);
    EXPECT_NEAR(target.x, 0, 1e-5f);
    EXPECT_EQ(target.z, -10);
    // The board's centre, the world origin, then shows at the area's centre on screen.
    camera->orthographicSize = size;
    camera->transform()->SetPosition(target);
    Vector3 screen = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, 540, 0.5f);
    EXPECT_NEAR(screen.y, 960 + 100, 0.5f);
}

TEST_F(CameraTest, TheFieldSlidesInOnceAndOutOnce) {
    Board(9, 9);
    Area({1000, 1000});
    GameCamera* gc = MakeCamera();

    gc->HideField();  // not shown yet: nothing
    Frames(5);
    EXPECT_EQ(At(), GameCamera::awayPosition);
    EXPECT_FALSE(gc->playing);

    gc->ShowField();
    EXPECT_TRUE(gc->playing);
    EXPECT_NEAR(camera->orthographicSize, 6.048f, 0.01f) << "the size is set at once";
    Frames(3);
    const float early = At().y;
    gc->ShowField();  // a second call neither restarts nor speeds up the slide
    Frames(1);
    EXPECT_LT(At().y, early);
    EXPECT_GT(At().y, 5) << "slow at the start";
    Frames(120);
    EXPECT_EQ(At(), Vector3(0, 0, -10));

    gc->HideField();
    EXPECT_FALSE(gc->playing);
    Frames(120);
    EXPECT_EQ(At(), GameCamera::awayPosition);
}

TEST_F(CameraTest, TheLevelScreenAppearingDuringTheSlideDoesNotCutIt) {
    Board(9, 9);
    RectTransform* area = Area({1000, 1000});
    GameCamera* gc = MakeCamera();
    auto slide = [&](bool toggle) {
        Frames(1);
        gc->ShowField();
        Frames(5);
        if (toggle) {  // the page of the field area is hidden and shown again
            area->gameObject()->SetActive(false);
            area->gameObject()->SetActive(true);
        }
        Frames(10);
        const float y = At().y;
        gc->HideField();
        Frames(120);
        return y;
    };
    const float plain = slide(false);
    EXPECT_GT(plain, 0.5f) << "still on its way";
    EXPECT_FLOAT_EQ(slide(true), plain);
}

TEST_F(CameraTest, AHideDuringTheShowSlideTakesOver) {
    Board(9, 9);
    Area({1000, 1000});
    GameCamera* gc = MakeCamera();
    gc->ShowField();
    Frames(10);
    gc->HideField();
    float last = At().y;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        EXPECT_GE(At().y, last - 1e-5f) << "the camera only moves away, frame " << i;
        last = At().y;
    }
    EXPECT_EQ(At(), GameCamera::awayPosition);
}

TEST_F(CameraTest, AScreenChangeReFitsTheShownBoardWithAShortMoveOnly) {
    Board(9, 9);
    // As wide as the screen less a margin, of a fixed height.
    RectTransform* area = Area({-80, 1500}, {0, 100});
    area->anchorMin = {0, 0.5f};
    area->anchorMax = {1, 0.5f};
    GameCamera* gc = MakeCamera();

    // Hidden: a resize moves nothing.
    Screen::SetSize(1920, 1080);
    UIAssistant::onScreenResize.Invoke();
    Frames(30);
    EXPECT_EQ(At(), GameCamera::awayPosition);

    Screen::SetSize(1080, 1920);
    UIAssistant::onScreenResize.Invoke();
    gc->ShowField();
    Frames(100);
    const float portraitSize = camera->orthographicSize;
    EXPECT_NEAR(portraitSize, 6.048f, 0.01f);

    // The player turns the screen: the area grows wide and its height decides.
    Screen::SetSize(1920, 1080);
    UIAssistant::onScreenResize.Invoke();
    const float size = gc->GetTargetSize();
    const Vector3 target = GameCamera::GetTargetPosition(size);
    EXPECT_NEAR(size, 4.032f, 0.01f);
    Frames(1);
    EXPECT_GT(camera->orthographicSize, size + 1) << "a move, not a jump";
    Frames(60);
    EXPECT_NEAR(camera->orthographicSize, size, 1e-4f);
    EXPECT_EQ(At(), target);
}

TEST_F(CameraTest, TheBackgroundCoversTheScreenKeepingItsProportions) {
    // The shipped pictures, also after a test that loaded sprites of its own.
    if (!SpriteLibrary::Find("panel_inner")) SpriteLibrary::Load(Resources::Path("sprites"));
    GameObject* o = scene.CreateGameObject("Background", canvasObject->transform());
    auto* r = o->AddComponent<RectTransform>();
    auto* image = o->AddComponent<Image>();
    auto* bg = o->AddComponent<FieldBackground>();
    FieldBackground::background = "panel_inner";  // a square picture
    struct Case {
        int w, h;
        bool overhangsSideways;
    };
    for (const Case c : {Case{1080, 1920, true}, Case{1920, 1080, false}}) {
        Screen::SetSize(c.w, c.h);
        canvas->referenceResolution = {static_cast<float>(c.w), static_cast<float>(c.h)};
        UIAssistant::onScreenResize.Invoke();
        EXPECT_EQ(image->sprite, "panel_inner");
        Rect shown = r->rect(), screen = r->parentRect();
        EXPECT_NEAR(shown.width, shown.height, 0.01f) << "square stays square";
        EXPECT_GE(shown.width, screen.width - 0.01f);
        EXPECT_GE(shown.height, screen.height - 0.01f);
        EXPECT_EQ(shown.width > screen.width + 1, c.overhangsSideways) << c.w << "x" << c.h;
    }
    (void)bg;
}

TEST_F(CameraTest, OrientationMasksShowTheirChildrenInTheirOrientationOnly) {
    GameObject* tall = scene.CreateGameObject("Tall");
    GameObject* tallChild = scene.CreateGameObject("A", tall->transform());
    tall->AddComponent<ScreenOrientationMask>();
    GameObject* wide = scene.CreateGameObject("Wide");
    GameObject* wideChild = scene.CreateGameObject("B", wide->transform());
    wide->AddComponent<ScreenOrientationMask>()->screenOrientation = ScreenOrientation::Landscape;
    // UpdateContent ran on enable, before the mask was switched to landscape.
    wide->GetComponent<ScreenOrientationMask>()->UpdateContent();
    EXPECT_TRUE(tallChild->activeSelf());
    EXPECT_FALSE(wideChild->activeSelf());
    Screen::SetSize(1000, 1000);  // square counts as tall
    UIAssistant::onScreenResize.Invoke();
    EXPECT_TRUE(tallChild->activeSelf());
    Screen::SetSize(1001, 1000);
    UIAssistant::onScreenResize.Invoke();
    EXPECT_FALSE(tallChild->activeSelf());
    EXPECT_TRUE(wideChild->activeSelf());
}

}  // namespace
