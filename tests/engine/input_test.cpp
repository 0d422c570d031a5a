// Input state per frame, the headless input script, and 2D picking.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/headless/headless_loop.h"
#include "engine/headless/input_script.h"
#include "engine/input.h"
#include "engine/physics2d.h"
#include "engine/render/layers.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace engine;

namespace {
// Time and Input are reached through static calls and outlive a test, so both are reset first;
// otherwise the clock or a held finger of one test would carry into the next. The scene is a
// member, and GoogleTest builds a new fixture object for each test.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
    }
    Scene scene;
};

// Records what a component sees of the first finger and the mouse in every frame.
struct Recorder : Component {
    // One entry per Update, so entry i is what the component saw in frame i, and an empty string
    // is a frame without input.
    std::vector<std::string> frames;
    void Update() override {
        std::string s;
        if (Input::touchCount() > 0) {
            // The phase is the index into this list, so the order here has to match the enum; a
            // change there would mislabel frames without a compile error.
            const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            s += names[static_cast<int>(Input::GetTouch(0).phase)];
        }
        // These words end in a space because several can fall into one frame, as in "down up ".
        if (Input::GetMouseButtonDown(0)) s += "down ";
        if (Input::GetMouseButton(0)) s += "held ";
        if (Input::GetMouseButtonUp(0)) s += "up ";
        if (Input::GetKeyDown(KeyCode::Escape)) s += "back";
        frames.push_back(s);
    }
};

TEST_F(InputTest, ScriptedTouchesGoThroughTheirPhases) {
    auto* rec = scene.CreateGameObject("r")->AddComponent<Recorder>();
    HeadlessLoop loop(scene, 540, 960);
    const float f = HeadlessLoop::kFrameSeconds;
    InputScript script;
    // Every time is a whole number of frames, so the expected list can be read off: nothing is
    // scripted at 3 f, which makes the third frame "Stationary". The tap at 6 f still takes two
    // frames, "Began" and then "Ended", so a component that looks once per frame can't miss it.
    script.Press(1 * f, {100, 100}, 0)
        .Move(2 * f, {120, 100}, 0)
        .Release(4 * f, {120, 100}, 0)
        .Tap(6 * f, {50, 50}, 3, 0)  // down and up inside one frame
        .Key(8 * f, KeyCode::Escape);
    loop.SetInput(script);
    loop.Run(10 * f);
    // An event shows in the first frame whose time has reached it.
    std::vector<std::string> expected = {"Began", "Moved", "Stationary", "Ended", "",
                                         "Began", "Ended", "back",       "",      ""};
    EXPECT_EQ(rec->frames, expected);
    EXPECT_EQ(Input::touchCount(), 0);
}

// With frames of 1/60 s, the press at 0.01 falls in the first frame, the release at 0.04 in the
// third (which ends at 0.05), and both events at 0.06 in the fourth.
TEST_F(InputTest, MouseButtonIsDownHeldAndUpInTheRightFrames) {
    auto* rec = scene.CreateGameObject("r")->AddComponent<Recorder>();
    HeadlessLoop loop(scene, 540, 960);
    const float f = HeadlessLoop::kFrameSeconds;
    // These entries name no finger, and they drive the mouse button; no touch phase appears in the
    // recorded strings.
    nlohmann::json json = nlohmann::json::parse(R"([
        {"t": 0.01, "press": [10, 20]}, {"t": 0.04, "release": [30, 40]},
        {"t": 0.06, "press": [5, 5]}, {"t": 0.06, "release": [5, 5]}])");
    ContentErrors errors;
    loop.SetInput(InputScript::FromJson(json, errors));
    EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
    loop.Run(5 * f);
    // The button counts as held in the frame it goes down but not in the frame it goes up. A press
    // and release within one frame give "down up " without "held".
    std::vector<std::string> expected = {"down held ", "held ", "up ", "down up ", ""};
    EXPECT_EQ(rec->frames, expected);
    EXPECT_EQ(Input::mousePosition().x, 5);
}

// A bad entry is dropped and reported while the rest of the script is kept: of five entries one
// survives. The place is the zero-based index, followed by the field when a single field is to
// blame.
TEST_F(InputTest, BadScriptEntriesAreReportedWithTheirPlace) {
    nlohmann::json json = nlohmann::json::parse(R"([
        {"t": 1, "press": [1, 2]}, {"press": [1, 2]}, {"t": 2, "key": "Hyper"},
        {"t": 3, "jump": true}, {"t": 4, "finger": "one", "press": [0, 0]}])");
    ContentErrors errors("input.json");
    InputScript script = InputScript::FromJson(json, errors);
    EXPECT_EQ(script.size(), 1u);
    // An assertion, since the lines below index into the list.
    ASSERT_EQ(errors.list().size(), 4u);
    EXPECT_EQ(errors.list()[0].where, "[1]");
    EXPECT_EQ(errors.list()[1].where, "[2].key");
    EXPECT_EQ(errors.list()[3].where, "[4].finger");
}

class PickingTest : public InputTest {
  protected:
    // The size is given before scale and rotation, and the rotation is in degrees. The result is
    // the base type, so it can be compared directly with what a query returns.
    Collider2D* Box(const char* name, Vector3 at, Vector2 size, float rotation = 0,
                    Vector3 scale = Vector3::one()) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->localPosition = at;
        o->transform()->localRotation = rotation;
        o->transform()->localScale = scale;
        o->AddComponent<BoxCollider2D>()->size = size;
        return o->GetComponent<Collider2D>();
    }
    Collider2D* Circle(const char* name, Vector3 at, float radius, Vector3 scale = Vector3::one()) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->localPosition = at;
        o->transform()->localScale = scale;
        o->AddComponent<CircleCollider2D>()->radius = radius;
        return o->GetComponent<Collider2D>();
    }
};

// The cell reaches 0.35 from its centre, so 0.34 hits and 0.36 misses. The turned box covers x
// from 2.9 to 3.1, so (3.5, 0) hits only if rotation is ignored. The circle's radius doubles to 1;
// (0.75, 3.75) lies inside its bounding square but about 1.06 from the centre.
TEST_F(PickingTest, PointQueriesFindBoxesAndCircles) {
    Collider2D* cell = Box("cell", {0, 0, 0}, {0.7f, 0.7f});
    Collider2D* turned = Box("turned", {3, 0, 0}, {2, 0.2f}, 90);  // now tall and thin
    Collider2D* scaled = Circle("button", {0, 3, 0}, 0.5f, {2, 2, 1});
    struct Case {
        Vector2 p;
        Collider2D* hit;
    } cases[] = {{{0.34f, -0.34f}, cell}, {{0.36f, 0}, nullptr}, {{3, 0.9f}, turned},
                 {{3.5f, 0}, nullptr},    {{0.9f, 3}, scaled},   {{0.75f, 3.75f}, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(Physics2D::OverlapPoint(c.p), c.hit) << c.p.x << "," << c.p.y;

    // Of two under the point, the one nearer the camera; a layer mask leaves others out.
    Collider2D* front = Box("front", {0, 0, -1}, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), front);
    cell->gameObject()->layer = LayerMask::NameToLayer("Map");
    // The front box is not on this layer, so the mask lets the query reach the cell behind it.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerMask::GetMask({"Map"})), cell);
    front->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), cell);
}

TEST_F(PickingTest, RaysFromTheScreenAndAcrossThePlaneHitTheNearest) {
    // Screen and world points convert through the screen size, so it is fixed before the camera is
    // used.
    Screen::SetSize(540, 960);
    GameObject* camObject = scene.CreateGameObject("Camera");
    camObject->transform()->localPosition = {0, 0, -10};
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;
    Collider2D* slot = Box("slot", {1, 1, 0}, {0.7f, 0.7f});
    Collider2D* bubble = Circle("bubble", {-2, 0, 0}, 0.5f);

    Vector3 screen = cam->WorldToScreenPoint({1.2f, 0.8f, 0});
    RaycastHit2D hit = Physics2D::GetRayIntersection(cam->ScreenPointToRay(screen));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, slot);
    // The distance runs along the ray, from the camera at z -10 to the box at z 0.
    EXPECT_NEAR(hit.distance, 10, 1e-4f);
    EXPECT_FALSE(Physics2D::GetRayIntersection(cam->ScreenPointToRay({5, 5, 0})));
    // The board's way: the ray's origin as a point on the board plane, a zero-length cast.
    EXPECT_EQ(Physics2D::Raycast(cam->ScreenPointToRay(screen).origin.xy(), {0, 0}, 0).collider,
              slot);

    // Along the plane: the first collider in the way, and where it is entered.
    RaycastHit2D along = Physics2D::Raycast({-5, 0}, {1, 0});
    EXPECT_EQ(along.collider, bubble);
    // The circle's near edge is at -2 - 0.5. The slot starts at y 0.65, so it is not in the way of
    // this ray.
    EXPECT_NEAR(along.point.x, -2.5f, 1e-4f);
    RaycastHit2D up = Physics2D::Raycast({1, -3}, {0, 1}, 10);
    EXPECT_EQ(up.collider, slot);
    EXPECT_NEAR(up.distance, 4 - 0.35f, 1e-4f);
    // A length of 3 ends the ray at y 0, short of the slot's lower edge at 0.65.
    EXPECT_FALSE(Physics2D::Raycast({1, -3}, {0, 1}, 3));
    // At y 0.9 the ray passes above the circle, whose top is at 0.5, and crosses only the slot.
    EXPECT_EQ(Physics2D::RaycastAll({-5, 0.9f}, {1, 0}).size(), 1u);
}

}  // namespace
