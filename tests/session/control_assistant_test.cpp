// The player's input on the board: drags become swaps in one of four directions.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/platform/services.h"
#include "engine/platform/test_doubles.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "session/control_assistant.h"
#include "session_fixture.h"

using namespace session_test;
using engine::Input;
using engine::Vector2;

namespace {

// Feeds mouse and touch input to a ControlAssistant on a three by three board and checks which
// swaps come out. The constructor builds the camera, gives the slots colliders and replaces the
// static swap hook with a recorder, so chips stay where they are while a test collects (chip,
// side) pairs. Tests turn slots into screen points with ScreenOf and drag from there. Input, time
// scale, platform and the hook are global, so the destructor puts each of them back.
struct Control : SessionFixture {
    Control() {
        Input::Reset();
        engine::Screen::SetSize(540, 960);
        auto* eye = scene.CreateGameObject("Camera");
        eye->transform()->localPosition = {0.7f, 0.7f, -10};
        camera = eye->AddComponent<engine::Camera>();
        Lay({"YRP", "RGR", "BRY"});
        for (auto& [coord, ref] : Slot::all)
            ref->gameObject()->AddComponent<engine::BoxCollider2D>()->size = {0.7f, 0.7f};
        control = scene.CreateGameObject("Control")->AddComponent<ControlAssistant>();
        ControlAssistant::swap = [this](Chip* c, Side side) { swaps.emplace_back(c, side); };
    }
    ~Control() override {
        Input::Reset();
        engine::Time::timeScale = 1;
        engine::Platform::InstallDesktop();
        ControlAssistant::swap = [](Chip*, Side) {};
    }

    Vector2 ScreenOf(int x, int y) const {
        return camera->WorldToScreenPoint(At(x, y)->transform()->position()).xy();
    }
    engine::Camera* camera = nullptr;
    ControlAssistant* control = nullptr;
    std::vector<std::pair<Chip*, Side>> swaps;
};

}  // namespace

TEST_F(Control, ADragLongerThanOneTwentiethOfTheScreenSwapsTowardsItsSide) {
    struct Case {
        Vector2 by;
        std::vector<Side> sides;
    };
    // The screen is 960 pixels high: a drag must be longer than 48 pixels.
    const Case cases[] = {
        {{60, 0}, {Side::Right}},
        {{0, 60}, {Side::Top}},
        {{-60, 0}, {Side::Left}},
        {{0, -60}, {Side::Bottom}},
        {{60, 25}, {Side::Right}},
        {{45, 0}, {}},
        {{50, 50}, {Side::Top, Side::Right}},  // a diagonal is offered to both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x << ", " << c.by.y);
        // The recorder moves nothing, so the same middle chip serves every case and only the list
        // needs emptying.
        swaps.clear();
        Drag(ScreenOf(1, 1), c.by);
        std::vector<Side> sides;
        for (auto& [chip, side] : swaps) {
            EXPECT_EQ(chip, ChipAt(1, 1));
            sides.push_back(side);
        }
        // The order counts too: the diagonal must report Top before Right.
        EXPECT_EQ(sides, c.sides);
    }
}

TEST_F(Control, APressOffTheBoardOrOnTheInterfaceOrWhilePausedDoesNothing) {
    // Off the board.
    Drag(ScreenOf(1, 1) + Vector2(0, 300), {60, 0});
    // An earlier press that was let go is not armed any more.
    Input::NewFrame();
    // Press and release each get their own input frame, so the component sees the button go down
    // and then come up.
    Input::OnMouseButton(0, true, ScreenOf(1, 1));
    Frame();
    Input::NewFrame();
    Input::OnMouseButton(0, false, ScreenOf(1, 1));
    Frame();
    // If the released press were still armed, this 60-pixel drag would swap the middle chip
    // although it starts off the board.
    Drag(ScreenOf(1, 1) + Vector2(0, 300), {60, 0});
    // Paused.
    engine::Time::timeScale = 0;
    // The same drag swaps to the right while time runs, so only the zero time scale holds it back.
    Drag(ScreenOf(1, 1), {60, 0});
    engine::Time::timeScale = 1;
    EXPECT_TRUE(swaps.empty());

    // An interface element over the board takes the press.
    auto* canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
    scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    auto* panel = scene.CreateGameObject("Panel", canvasObject->transform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 stretch the panel over its whole parent, so it covers the point where
    // the drag starts.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    panel->AddComponent<engine::Image>();
    Frame();
    Drag(ScreenOf(1, 1), {60, 0});
    EXPECT_TRUE(swaps.empty());
    // With the panel off, the identical drag gets through. This shows that the panel, and not a
    // broken set-up, stopped the one before.
    panel->SetActive(false);
    Drag(ScreenOf(1, 1), {60, 0});
    EXPECT_EQ(swaps.size(), 1u);
}

TEST_F(Control, PhonesSwipeWithTheFirstFinger) {
    auto device = std::make_unique<engine::DeviceDouble>();
    device->platformName = "Android";
    // Ownership moves to the platform on the next line, so this plain pointer is kept for the
    // check further down.
    engine::DeviceDouble* phone = device.get();
    engine::Platform::Install(std::move(device));
    // The control from the constructor was created on the desktop platform, so a new one is made
    // after the phone is installed.
    engine::DestroyImmediate(control->gameObject());
    control = scene.CreateGameObject("Control")->AddComponent<ControlAssistant>();
    ControlAssistant::swap = [this](Chip* c, Side side) { swaps.emplace_back(c, side); };
    EXPECT_TRUE(control->isMobilePlatform);
    EXPECT_FALSE(phone->screenSleepAllowed());
    EXPECT_EQ(control->GetSlotFromTouch(), nullptr);  // no finger down

    Vector2 at = ScreenOf(0, 2);
    Input::NewFrame();
    Input::OnTouchDown(0, at);
    Frame();
    EXPECT_EQ(control->GetSlotFromTouch(), At(0, 2));
    Input::NewFrame();
    // The finger moves 70 pixels down, past the 48-pixel limit. Screen y grows upwards, so a
    // negative y means Bottom.
    Input::OnTouchMove(0, at + Vector2(0, -70));
    Frame();
    // Stops the test here if nothing was recorded, because the next line reads the first element.
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0], std::make_pair(ChipAt(0, 2), Side::Bottom));
}

TEST_F(Control, TheDragReachesTheSessionsSwap) {
    // Puts the real swap in place of the recorder, so this drag does move chips.
    ControlAssistant::swap = Chip::Swap;
    Chip* green = ChipAt(1, 1);
    Drag(ScreenOf(1, 1), {0, -60});
    // Gives the swap half a second's worth of frames to finish before the board is read.
    Frame(30);
    EXPECT_EQ(At(1, 0)->chip(), green);
    EXPECT_EQ(session->swapEvent, 1);
}
