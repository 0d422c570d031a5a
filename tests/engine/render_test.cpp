// Cameras, draw order and headless pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/camera.h"
#include "engine/headless/headless_loop.h"
#include "engine/input.h"
#include "engine/render/layers.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_source.h"
#include "engine/scene.h"
#include "engine/sdl/image_file.h"
#include "engine/sdl/memory_canvas.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
// Fills the picture with one colour, four bytes a pixel, so an 8 x 8 image holds 256 bytes.
ImageRef Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    auto img = std::make_shared<SpriteImage>();
    img->width = w;
    img->height = h;
    for (int i = 0; i < w * h; ++i)
        img->rgba.insert(img->rgba.end(), {r, g, b, a});
    return img;
}

// The size is in world units and has nothing to do with the 8 x 8 pixels behind it. Because the
// picture is one flat colour, stretching it cannot blend in other shades, and tests may compare
// exact pixel values.
void RegisterSolid(const std::string& name, Vector2 size, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a = 255) {
    SpriteInfo info;
    info.name = name;
    info.size = size;
    SpriteSource::Register(info, Solid(8, 8, r, g, b, a));
}

// Time, input, screen size, sorting layers and registered sprites are shared by the whole process,
// so they are set again before each test. The scene is a member, and since gtest builds a new
// fixture for each test, no objects carry over.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        // Pixel numbers in the tests below rest on this size: with an orthographic size of 5, one
        // world unit is 960 / (2 * 5) = 96 pixels.
        Screen::SetSize(540, 960);
        // The names are listed from back to front, and the sorting tests depend on this order.
        SortingLayers::Set({"Background", "Default", "Chips", "UI"});
        RegisterSolid("test_red", {1, 1}, 255, 0, 0);
    }
    // The size is half the visible height in world units. The clear colour is opaque blue, which
    // the picture tests expect wherever nothing is drawn.
    Camera* MakeCamera(Vector3 at, float size) {
        GameObject* o = scene.CreateGameObject("Camera");
        o->transform()->localPosition = at;
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->backgroundColor = {0, 0, 1, 1};
        return cam;
    }
    // The name only labels the object; the picture is test_red until the caller changes it. The
    // layer given here is the sorting layer, which decides draw order, and not the object's own
    // layer, which a camera's culling mask looks at.
    SpriteRenderer* MakeSprite(const char* name, Vector3 at, const char* layer = "Default",
                               int order = 0, Transform* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->transform()->localPosition = at;
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = "test_red";
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
        return sr;
    }
    // The renderers in the order the frame draws them (each once).
    std::vector<const void*> DrawOrder() {
        // One drawable may add several items in a row, and these are folded into one entry: a, a,
        // b becomes a, b. Only neighbours are folded, so a drawable whose items were split by
        // another would show up twice and fail the comparison.
        DrawList list;
        SceneRenderer::BuildDrawList(scene, list, Screen::width(), Screen::height());
        std::vector<const void*> order;
        for (auto& item : list.items)
            if (item.kind != DrawKind::Clear && (order.empty() || order.back() != item.source))
                order.push_back(item.source);
        return order;
    }
    Scene scene;
};

TEST_F(RenderTest, CameraConvertsWorldAndScreenBothWays) {
    // The cases cover a portrait screen, a camera away from the origin with a fractional size, a
    // landscape screen and a camera turned by 90 degrees.
    struct Case {
        int w, h;
        Vector3 at;
        float size, rotation;
    } cases[] = {{540, 960, {0, 0, -10}, 5, 0},
                 {1080, 1920, {2, -3, -10}, 6.05f, 0},
                 {1280, 720, {0, 10, -10}, 3.5f, 0},
                 {720, 1280, {1, 1, -10}, 4, 90}};
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Camera* cam = MakeCamera(c.at, c.size);
        cam->transform()->localRotation = c.rotation;
        // The camera's own position is the screen's centre, and one world unit is
        // height / (2 size) pixels.
        Vector3 centre = cam->WorldToScreenPoint({c.at.x, c.at.y, 0});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-3f);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-3f);
        // The z of a screen point is its distance in front of the camera: from z = -10 to the
        // plane z = 0 that is 10.
        EXPECT_NEAR(centre.z, 10, 1e-4f);
        for (Vector3 p : {Vector3{0.3f, -1.7f, 0}, Vector3{-4, 2.5f, 0}, Vector3{7, 7, 0}}) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // The depth in s.z has to be passed back in, as it is what lets the inverse return the
            // original world z and not just x and y.
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-4f);
        }
        // With the camera turned by 90 degrees, a step up in the world moves sideways on the
        // screen, so this check holds only without rotation. The first case gives 960 / 10 = 96
        // pixels.
        if (c.rotation == 0) {
            Vector3 up = cam->WorldToScreenPoint({c.at.x, c.at.y + 1, 0});
            EXPECT_NEAR(up.y - centre.y, c.h / (2 * c.size), 1e-3f);
        }
        // A ray through a pixel must start where that same pixel lies in the world and run along
        // +z, into the scene.
        Ray ray = cam->ScreenPointToRay({0, 0, 0});
        Vector3 corner = cam->ScreenToWorldPoint({0, 0, 0});
        EXPECT_NEAR(ray.origin.x, corner.x, 1e-4f);
        EXPECT_NEAR(ray.direction.z, 1, 1e-6f);
        // Removed at once so that the cameras of earlier cases do not pile up in the shared scene.
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(RenderTest, CameraDrawsOnlyItsLayersAndWhatIsOnScreen) {
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    cam->cullingMask = LayerMask::GetMask({"Default"});
    auto* seen = MakeSprite("seen", {0, 0, 0});
    auto* otherLayer = MakeSprite("map piece", {0, 1, 0});
    otherLayer->gameObject()->layer = LayerMask::NameToLayer("Map");
    // Half the visible width is 5 * 540 / 960 = 2.8 units, so x = 20 is far outside. The other
    // sprites all stand within view, so if one of them is missing its layer or switch is the
    // cause.
    auto* offScreen = MakeSprite("far away", {20, 0, 0});
    auto* disabled = MakeSprite("disabled", {1, 0, 0});
    disabled->SetEnabled(false);
    auto* inactive = MakeSprite("inactive", {-1, 0, 0});
    inactive->gameObject()->SetActive(false);
    EXPECT_EQ(DrawOrder(), std::vector<const void*>{seen});

    // The same scene with another mask gives the opposite answer, which shows that the map piece
    // was left out before because of its layer and not its position.
    cam->cullingMask = LayerMask::GetMask({"Map"});
    EXPECT_EQ(DrawOrder(), std::vector<const void*>{otherLayer});
    (void)offScreen;
}

TEST_F(RenderTest, DrawablesSortByLayerThenOrderThenHierarchy) {
    MakeCamera({0, 0, -10}, 5);
    // The sprites are created out of their expected order, so creation order cannot produce the
    // right result by luck. The layer outweighs the order number: -5 on Chips still draws after
    // 100 on Background.
    auto* chipsLow = MakeSprite("chip", {0, 0, 0}, "Chips", -5);
    auto* backHigh = MakeSprite("back", {0, 0, 0}, "Background", 100);
    auto* defaultParent = MakeSprite("parent", {0, 0, 0}, "Default", 1);
    auto* defaultChild = MakeSprite("child", {0, 0, 0}, "Default", 1, defaultParent->transform());
    auto* defaultFirst = MakeSprite("first", {0, 0, 0}, "Default", 0);
    auto* unknownLayer = MakeSprite("unknown", {0, 0, 0}, "NoSuchLayer", 2);  // sorts as Default
    // Hierarchy order puts a later sibling's subtree after an earlier one's, whatever the
    // creation order.
    defaultChild->transform()->SetParent(nullptr);
    defaultChild->transform()->SetParent(defaultParent->transform());
    std::vector<const void*> expected = {backHigh,     defaultFirst, defaultParent,
                                         defaultChild, unknownLayer, chipsLow};
    // Parent and child tie on layer and order, so the hierarchy decides and the parent comes
    // first. The unknown layer counts as Default, where its order 2 puts it after their 1.
    EXPECT_EQ(DrawOrder(), expected);

    // Moving an object earlier in its parent's children moves it earlier in the draw.
    auto* early = MakeSprite("early", {0, 0, 0}, "Default", 1, defaultParent->transform());
    // It was added as the last child and would draw after defaultChild; as first sibling it draws
    // before it, though still after the parent.
    early->transform()->SetAsFirstSibling();
    expected = {backHigh, defaultFirst, defaultParent, early, defaultChild, unknownLayer, chipsLow};
    EXPECT_EQ(DrawOrder(), expected);

    // A canvas in front of the camera sorts as one drawable by its own layer and order; an
    // overlay canvas comes after everything the cameras draw.
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->sortingLayerName = "Default";
    canvas->sortingOrder = 5;
    GameObject* panel = scene.CreateGameObject("Panel", canvasObject->transform());
    panel->AddComponent<RectTransform>();
    auto* image = panel->AddComponent<Image>();
    // The entry is the Image, since the canvas adds no item of its own. The image takes the
    // canvas's place in the order: 5 comes after unknownLayer's 2, yet before the Chips layer.
    expected = {backHigh,     defaultFirst, defaultParent, early,
                defaultChild, unknownLayer, image,         chipsLow};
    EXPECT_EQ(DrawOrder(), expected);
    // The sorting layer and order stay as they were, but an overlay no longer competes by them and
    // moves behind chipsLow in the list, so it is painted on top.
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    expected = {backHigh,     defaultFirst, defaultParent, early,
                defaultChild, unknownLayer, chipsLow,      image};
    EXPECT_EQ(DrawOrder(), expected);
}

// What the drawing keeps from frame to frame (each renderer's layer position, the list of
// top-level objects) follows every change made between two frames.
TEST_F(RenderTest, DrawOrderFollowsChangesBetweenFrames) {
    MakeCamera({0, 0, -10}, 5);
    auto* a = MakeSprite("a", {0, 0, 0}, "Background");
    auto* b = MakeSprite("b", {0, 0, 0}, "Default");
    auto* c = MakeSprite("c", {0, 0, 0}, "Chips");
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{a, b, c}));

    // Another layer name, then another list of layers.
    a->sortingLayerName = "Chips";
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{b, a, c}));
    SortingLayers::Set({"Chips", "Default", "Background", "UI"});
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{a, c, b}));
    SortingLayers::Set({"Background", "Default", "Chips", "UI"});

    // Top-level objects that change: one moved under another and out again (hierarchy
    // order follows), one destroyed, one made.
    a->sortingLayerName = "Default";
    c->sortingLayerName = "Default";
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{a, b, c}));
    a->transform()->SetParent(c->transform());
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{b, c, a}));
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{a, b, c}));
    DestroyImmediate(b->gameObject());
    auto* d = MakeSprite("d", {0, 0, 0}, "Default");
    EXPECT_EQ(DrawOrder(), (std::vector<const void*>{a, c, d}));
    EXPECT_EQ(scene.roots().size(), 3u + 1u);  // the camera too
}

TEST_F(RenderTest, HeadlessScreenshotHasTheDrawnColours) {
    // Blue background, a red square in the middle, a half-transparent white square over
    // its right half, and a green overlay bar across the top 96 pixels.
    MakeCamera({0, 0, -10}, 5);  // 96 pixels per unit
    MakeSprite("square", {0, 0, 0});
    RegisterSolid("test_veil", {1, 1}, 255, 255, 255, 128);
    auto* veil = MakeSprite("veil", {0.5f, 0, 0}, "Chips");
    veil->sprite = "test_veil";
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* bar = scene.CreateGameObject("Bar", canvas->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 96};
    bar->AddComponent<Image>()->color = {0, 1, 0, 1};

    // A 200 x 200 magenta square in a 100 x 100 mask at the bottom-left corner.
    GameObject* mask = scene.CreateGameObject("Mask", canvas->transform());
    auto* mrt = mask->AddComponent<RectTransform>();
    mrt->anchorMin = mrt->anchorMax = mrt->pivot = {0, 0};
    mrt->sizeDelta = {100, 100};
    mask->AddComponent<RectMask2D>();
    GameObject* big = scene.CreateGameObject("Big", mask->transform());
    auto* brt = big->AddComponent<RectTransform>();
    brt->anchorMin = brt->anchorMax = brt->pivot = {0, 0};
    brt->sizeDelta = {200, 200};
    big->AddComponent<Image>()->color = {1, 0, 1, 1};

    HeadlessLoop loop(scene, 540, 960);
    loop.Step();
    auto path = std::filesystem::temp_directory_path() /
                ("dewdrop_render_test_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(loop.SaveScreenshot(path));
    auto png = LoadImageFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 540);
    ASSERT_EQ(png->height, 960);
    auto at = [&](int x, int y) {
        const uint8_t* p = &png->rgba[(static_cast<size_t>(y) * png->width + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(10, 500), (std::array<int, 4>{0, 0, 255, 255}));   // background
    EXPECT_EQ(at(250, 480), (std::array<int, 4>{255, 0, 0, 255}));  // red square, left half
    auto veiled = at(300, 480);                                     // white at half over red
    EXPECT_EQ(veiled[0], 255);
    EXPECT_NEAR(veiled[1], 128, 2);
    EXPECT_NEAR(veiled[2], 128, 2);
    EXPECT_EQ(at(350, 480), (std::array<int, 4>{128, 128, 255, 255})) << "white at half over blue";
    EXPECT_EQ(at(270, 20), (std::array<int, 4>{0, 255, 0, 255}));    // overlay bar
    EXPECT_EQ(at(270, 100), (std::array<int, 4>{0, 0, 255, 255}));   // below the bar
    EXPECT_EQ(at(99, 860), (std::array<int, 4>{255, 0, 255, 255}));  // inside the mask
    EXPECT_EQ(at(100, 860), (std::array<int, 4>{0, 0, 255, 255}));   // cut off
    EXPECT_EQ(at(50, 859), (std::array<int, 4>{0, 0, 255, 255}));
    // The red square covers exactly 96 x 96 pixels centred on the screen.
    EXPECT_EQ(at(222, 432)[0], 255);
    EXPECT_EQ(at(221, 432)[0], 0);
    EXPECT_EQ(at(222, 431)[0], 0);
}

TEST_F(RenderTest, TextIsRasterisedAtTheScreensPixelSize) {
    // The same label on a canvas at twice the resolution gets glyphs twice as tall, not a
    // stretched copy.
    int heights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Screen::SetSize(540 * (i + 1), 960 * (i + 1));
        // A scene of its own for each pass keeps a single label in the list. The font size stays
        // 30 both times, so any growth comes from the screen size alone.
        Scene s;
        GameObject* canvas = s.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* label = s.CreateGameObject("Label", canvas->transform());
        label->AddComponent<RectTransform>()->sizeDelta = {400, 100};
        auto* text = label->AddComponent<Text>();
        text->text = "Уровень 5";
        text->fontSize = 30;
        DrawList list;
        // This scene has no camera; text on an overlay canvas reaches the list without one.
        SceneRenderer::BuildDrawList(s, list, Screen::width(), Screen::height());
        for (auto& item : list.items)
            if (item.kind == DrawKind::Text) {
                ASSERT_TRUE(item.image);
                heights[i] = item.image->height;
                // Drawn pixel for pixel.
                EXPECT_NEAR(item.v[0].position.y - item.v[1].position.y, item.image->height, 0.01f);
                // A left edge on a whole pixel keeps the glyphs from being resampled between two
                // columns.
                EXPECT_EQ(item.v[1].position.x, std::round(item.v[1].position.x));
            }
    }
    // Without this, two heights of zero, as when no text item was found, would pass the comparison
    // below.
    ASSERT_GT(heights[0], 20);
    EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

}  // namespace

#include <sys/wait.h>

#include "engine/sdl/sdl_window.h"

namespace {
// Runs only with a display (xvfb-run): the window paints what the headless path paints,
// with either renderer. The window lives in a child process that ends with _exit, so the
// graphics driver's own allocations are not reported as leaks of the tests.
TEST_F(RenderTest, WindowDrawsLikeTheHeadlessPicture) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    MakeCamera({0, 0, -10}, 5);
    MakeSprite("square", {0, 0, 0});
    for (const char* renderer : {"software", "gpu"}) {
        SCOPED_TRACE(renderer);
        auto path = std::filesystem::temp_directory_path() /
                    ("dewdrop_window_test_" + std::to_string(getpid()) + ".png");
        std::filesystem::remove(path);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("DEWDROP_RENDERER", renderer, 1);
            WindowOptions options;
            options.maxSeconds = 0.5f;
            options.capturePath = path.string();
            _exit(RunWindow(scene, options) == WindowResult::Closed ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto png = LoadImageFile(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(png);
        ASSERT_EQ(png->width, 540);
        auto at = [&](int x, int y) {
            return png->rgba[(static_cast<size_t>(y) * png->width + x) * 4];
        };
        EXPECT_EQ(at(270, 480), 255);  // red
        EXPECT_EQ(at(10, 10), 0);      // blue background
    }
}

// Work behind a still picture (the board built behind the loading page) must not wait for
// the frame beat, while work the screen shows keeps it, and so its look. Each frame of the
// first 240 switches an object on or off; in the visible case that object is a sprite in
// view. One second of the window: at 60 frames a second the hidden work could not finish.
class Switcher : public Component {
  public:
    GameObject* target = nullptr;
    int frames = 0;
    // Switches its target on and off every frame; after 240 switches the window closes.
    void Update() override {
        if (++frames <= 240)
            target->SetActive(!target->activeSelf());
        else
            RequestWindowClose();
    }
    const char* typeName() const override { return "Switcher"; }
};

TEST_F(RenderTest, HiddenWorkRunsAheadOfTheFrameBeatAndVisibleWorkKeepsIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    MakeCamera({0, 0, -10}, 5);
    MakeSprite("still", {-2, 0, 0});
    GameObject* hidden = scene.CreateGameObject("Bookkeeping");
    SpriteRenderer* shown = MakeSprite("blinking", {2, 0, 0});
    auto* switcher = scene.CreateGameObject("Switcher")->AddComponent<Switcher>();
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "work on the screen" : "work behind a still picture");
        switcher->target = visible ? shown->gameObject() : hidden;
        switcher->frames = 0;
        auto path = std::filesystem::temp_directory_path() /
                    ("dewdrop_window_frames_" + std::to_string(getpid()) + ".txt");
        std::filesystem::remove(path);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("DEWDROP_RENDERER", "software", 1);
            WindowOptions options;
            options.maxSeconds = 60.0f;  // only if the window never closes
            // No idling: a window that lost the focus to another test's would idle.
            options.lowPower = false;
            WindowStats stats;
            bool closed = RunWindow(scene, options, nullptr, &stats) == WindowResult::Closed;
            if (FILE* f = std::fopen(path.c_str(), "w")) {
                std::fprintf(f, "%d %lld %lld\n", switcher->frames,
                             static_cast<long long>(stats.presented),
                             static_cast<long long>(stats.ranAhead));
                std::fclose(f);
            }
            _exit(closed ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        int frames = 0;
        long long presented = 0, ranAhead = 0;
        FILE* f = std::fopen(path.c_str(), "r");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fscanf(f, "%d %lld %lld", &frames, &presented, &ranAhead), 3);
        std::fclose(f);
        std::filesystem::remove(path);
        // Counted in frames, not seconds, so a loaded machine (or a window that lost the
        // focus to another test's) gives the same answer.
        EXPECT_GT(frames, 240);
        if (visible) {
            // Every frame shows the sprite's switch, and none runs ahead of the beat.
            EXPECT_GE(presented, 240);
            EXPECT_EQ(ranAhead, 0);
        } else {
            // All but the first picture and the closing frame run ahead.
            EXPECT_GE(ranAhead, 237);
        }
    }
}

// The player's or developer's setting wins, then a renderer named to SDL, then the machine:
// a GPU render node keeps the graphics card, none means software.
TEST(RendererChoice, SettingThenSdlDriverThenTheMachine) {
    struct Case {
        const char* setting;
        const char* sdlDriver;
        bool renderNode;
        RendererKind kind;
    };
    // Where a setting or an SDL driver should win, the row pairs it with a machine that would
    // choose the opposite. For example, "opengl" without a render node must still give Gpu.
    const Case cases[] = {
        {nullptr, nullptr, true, RendererKind::Gpu},
        {nullptr, nullptr, false, RendererKind::Software},
        {"", "", false, RendererKind::Software},
        {"gpu", nullptr, false, RendererKind::Gpu},
        {"software", "opengl", true, RendererKind::Software},
        {nullptr, "software", true, RendererKind::Software},
        {nullptr, "opengl", false, RendererKind::Gpu},
        {"fast", nullptr, true, RendererKind::Gpu},  // an unknown word: the machine decides
    };
    for (const Case& c : cases) {
        RendererChoice choice = ChooseRenderer(c.setting, c.sdlDriver, c.renderNode);
        // A null char pointer must not be streamed, so the message prints a dash for it.
        EXPECT_EQ(choice.kind, c.kind) << (c.setting ? c.setting : "-") << " "
                                       << (c.sdlDriver ? c.sdlDriver : "-") << " " << c.renderNode;
        EXPECT_FALSE(choice.reason.empty());
    }
}
}  // namespace

#include "engine/render/line_renderer.h"
#include "engine/ui/canvas_group.h"

namespace {
// The colour properties a clip may animate each set their own channel; the others none.
TEST(ColorPropertyTest, EachPropertySetsItsChannelAndNoOther) {
    using P = AnimatedProperty;
    const std::pair<P, int> cases[] = {
        {P::ColorR, 0},     {P::ColorG, 1},  {P::ColorB, 2},    {P::ColorA, 3},  {P::Alpha, 3},
        {P::PositionX, -1}, {P::ScaleZ, -1}, {P::Rotation, -1}, {P::Active, -1}, {P::Sprite, -1}};
    for (auto [property, channel] : cases) {
        const int name = static_cast<int>(property);
        Color c{0, 0, 0, 0};
        EXPECT_EQ(SetColorProperty(c, property, 1), channel >= 0) << name;
        const float expected[4] = {channel == 0 ? 1.f : 0.f, channel == 1 ? 1.f : 0.f,
                                   channel == 2 ? 1.f : 0.f, channel == 3 ? 1.f : 0.f};
        EXPECT_EQ(c, (Color{expected[0], expected[1], expected[2], expected[3]})) << name;
    }
}

TEST_F(RenderTest, ClipsReachTheColourAndPictureOfDrawables) {
    auto* sprite = MakeSprite("chip", {0, 0, 0});
    EXPECT_TRUE(sprite->SetAnimatedProperty(AnimatedProperty::ColorG, 0.25f));
    EXPECT_TRUE(sprite->SetAnimatedProperty(AnimatedProperty::Alpha, 0.5f));
    // Scale is no property of the renderer, so it must refuse it. The return value tells whether
    // the component took the property.
    EXPECT_FALSE(sprite->SetAnimatedProperty(AnimatedProperty::ScaleX, 2));
    EXPECT_TRUE(sprite->SetAnimatedSprite("test_veil"));
    // Red and blue keep the default of 1, so setting one channel does not disturb the others.
    EXPECT_EQ(sprite->color, (Color{1, 0.25f, 1, 0.5f}));
    EXPECT_EQ(sprite->sprite, "test_veil");

    auto* line = scene.CreateGameObject("bolt")->AddComponent<LineRenderer>();
    // A line has a colour at each end, and one animated alpha must reach both.
    EXPECT_TRUE(line->SetAnimatedProperty(AnimatedProperty::ColorA, 0.1f));
    EXPECT_EQ(line->startColor.a, 0.1f);
    EXPECT_EQ(line->endColor.a, 0.1f);

    // On a panel, the alpha fades the whole group, not only its own picture.
    GameObject* panel = scene.CreateGameObject("panel");
    auto* image = panel->AddComponent<Image>();
    auto* group = panel->AddComponent<CanvasGroup>();
    // The image and the group sit on the same object, and only the group accepts Alpha. If the
    // image took it too, the panel's own picture would fade twice.
    EXPECT_FALSE(image->SetAnimatedProperty(AnimatedProperty::Alpha, 0.3f));
    EXPECT_TRUE(group->SetAnimatedProperty(AnimatedProperty::Alpha, 0.3f));
    EXPECT_EQ(group->alpha, 0.3f);
    EXPECT_EQ(image->color.a, 1);
    EXPECT_TRUE(image->SetAnimatedSprite("test_red"));
    EXPECT_FALSE(group->SetAnimatedSprite("test_red"));
}
}  // namespace

#include "engine/random.h"
#include "engine/render/particle_system.h"

namespace {
TEST_F(RenderTest, ParticlesPlayOutTheirDurationAndLifetimeTheSameWayForASeed) {
    auto run = [this](uint64_t seed) {
        // Seeding comes before the emitter exists, so that every random draw it makes follows from
        // the seed.
        Random::InitState(seed);
        GameObject* o = scene.CreateGameObject("sparkle");
        auto* ps = o->AddComponent<ParticleSystem>();  // plays on creation
        ps->duration = 1;
        ps->startLifetime = 0.5f;
        ps->rateOverTime = 20;
        ps->bursts = {{0.5f, 7}};
        ps->speedVariation = 0.5f;
        std::vector<int> counts;
        std::vector<Vector2> firstCorner;
        bool playingAt14 = false, playingAt16 = false;
        // 100 frames at 60 a second are 1.67 s, past the 1.5 s at which the last particle must be
        // dead.
        for (int frame = 1; frame <= 100; ++frame) {
            Time::Advance(1 / 60.0f);
            scene.Step();
            if (frame == 84) playingAt14 = ps->isPlaying();  // 1.4 s: the last ones still fly
            if (frame == 96) playingAt16 = ps->isPlaying();
            counts.push_back(ps->particleCount());
            // At 0.5 s the system is drawn directly into a list, without a camera. The first
            // corner of each particle's quad serves as a fingerprint of the random motion so far.
            if (frame == 30) {
                DrawList list;
                list.Reset(540, 960);
                DrawContext ctx(list, nullptr);
                ps->Draw(ctx);
                for (auto& item : list.items)
                    firstCorner.push_back(item.v[0].position);
            }
        }
        // An emitter left in the scene would be stepped along with the next run's and take random
        // numbers from the same sequence, so the repeat would not match.
        DestroyImmediate(o);
        Time::Reset();
        return std::make_tuple(counts, firstCorner, playingAt14, playingAt16);
    };
    auto [counts, corners, at14, at16] = run(5);
    // 20 a second plus the burst of 7 at half time, each living half a second.
    EXPECT_NEAR(counts[28], 9, 1);       // 0.48 s: steady ones only, none dead yet
    EXPECT_NEAR(counts[30], 10 + 7, 1);  // 0.52 s: the burst has come
    // The burst from 0.5 s has lived out its half second by now; were its 7 still there, the count
    // would be 17.
    EXPECT_NEAR(counts[59], 10, 1);      // 1.0 s: the steady state, half a second's worth
    EXPECT_TRUE(at14);
    EXPECT_FALSE(at16) << "duration 1 s + lifetime 0.5 s is over";
    EXPECT_EQ(counts.back(), 0);
    // The same seed must repeat the positions exactly, without tolerance.
    EXPECT_EQ(run(5), std::make_tuple(counts, corners, at14, at16));
    // Another seed must move the particles, or the match above would prove nothing. Counts are not
    // compared, since they may well agree.
    EXPECT_NE(std::get<1>(run(6)), corners);
}
}  // namespace

#include "engine/render/text_renderer.h"

namespace {
TEST_F(RenderTest, WorldTextStandsAroundItsObjectAtItsWorldSize) {
    MakeCamera({0, 0, -10}, 5);  // 96 pixels per unit
    GameObject* o = scene.CreateGameObject("LevelNumber");
    o->transform()->localPosition = {1, 1, 0};
    auto* t = o->AddComponent<TextRenderer>();
    t->text = "12";
    t->fontSize = 0.5f;  // 48 pixels
    // Gives left, top, right and bottom in screen pixels. The list is built anew at each call, so
    // a changed anchor shows. If the text drew nothing the result is four zeros, which fails the
    // position checks.
    auto bounds = [&] {
        DrawList list;
        SceneRenderer::BuildDrawList(scene, list, 540, 960);
        for (auto& item : list.items)
            if (item.source == t)
                return std::array<float, 4>{item.v[0].position.x, item.v[1].position.y,
                                            item.v[2].position.x, item.v[0].position.y};
        return std::array<float, 4>{};
    };
    auto b = bounds();
    // Centred on (1, 1): screen (366, 384) with y down.
    EXPECT_NEAR((b[0] + b[2]) / 2, 366, 1);
    EXPECT_NEAR((b[1] + b[3]) / 2, 384, 1);
    EXPECT_NEAR(b[3] - b[1], 48 * 1.17f, 6) << "a line of a 48-pixel font";
    t->anchor = TextAnchor::UpperLeft;
    b = bounds();
    // The object's point is now the text's top left corner instead of its centre. The tolerance
    // leaves room for rounding by half a pixel.
    EXPECT_NEAR(b[0], 366, 0.51f);
    EXPECT_NEAR(b[1], 384, 0.51f);
}
}  // namespace

namespace {
// A 2 x 2 picture with a different colour in each quarter, as the picture file reads from
// its top-left: red, green / blue, white.
ImageRef Quarters() {
    auto img = std::make_shared<SpriteImage>();
    img->width = img->height = 2;
    img->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return img;
}

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// The colours a turned picture shows in its top-left, top-right, bottom-left and
// bottom-right quarters on the screen (turns are counter-clockwise, as on the wheel).
struct Turn {
    float degrees;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};
constexpr Turn kTurns[] = {
    {0, kRed, kGreen, kBlue, kWhite},   {90, kGreen, kWhite, kRed, kBlue},
    {180, kWhite, kBlue, kGreen, kRed}, {270, kBlue, kRed, kWhite, kGreen},
    {-90, kBlue, kRed, kWhite, kGreen},
};

// The quarters of the 96-pixel square centred at (cx, cy) of a painted screen.
template <typename ReadPixel>
std::array<Rgb, 4> QuartersOnScreen(ReadPixel read, int cx, int cy) {
    // Each reading is taken as the nearest of the four colours: a turned picture's texels
    // are filtered, so edges blend by a few levels.
    auto at = [&](int x, int y) {
        const Rgb p = read(x, y);
        Rgb best{};
        int bestDistance = 1 << 30;
        for (const Rgb& c : {kRed, kGreen, kBlue, kWhite}) {
            int d = 0;
            for (int i = 0; i < 3; ++i)
                d += (p[i] - c[i]) * (p[i] - c[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        EXPECT_LT(bestDistance, 3 * 16 * 16) << "not one of the picture's colours";
        return best;
    };
    return {at(cx - 24, cy - 24), at(cx + 24, cy - 24), at(cx - 24, cy + 24), at(cx + 24, cy + 24)};
}
}  // namespace

// Sprites and interface images turned by quarter turns show their picture turned, never
// mirrored (the daily wheel rests at multiples of 45 degrees with its sector pictures on it).
TEST_F(RenderTest, TurnedPicturesKeepTheirHandedness) {
    SpriteInfo info;
    info.name = "test_quarters";
    info.size = {1, 1};
    SpriteSource::Register(info, Quarters());
    MakeCamera({0, 0, -10}, 5);  // 96 pixels per unit
    SpriteRenderer* sprite = MakeSprite("sprite", {-1, 0, 0});
    sprite->sprite = "test_quarters";
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* icon = scene.CreateGameObject("Icon", canvas->transform());
    auto* rt = icon->AddComponent<RectTransform>();
    rt->anchoredPosition = {96, 0};
    rt->sizeDelta = {96, 96};
    icon->AddComponent<Image>()->sprite = "test_quarters";

    HeadlessLoop loop(scene, 540, 960);
    MemoryCanvas window(540, 960);
    ASSERT_TRUE(window.ready());
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.degrees);
        sprite->transform()->localRotation = turn.degrees;
        icon->transform()->localRotation = turn.degrees;
        loop.Step();
        const std::array<Rgb, 4> want{turn.topLeft, turn.topRight, turn.bottomLeft,
                                      turn.bottomRight};
        // The headless rasterizer (screenshots) and the window's painter on SDL's software
        // renderer paint the same list.
        SpriteImage png = loop.Render();
        auto headless = [&](int x, int y) {
            const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
            return Rgb{p[0], p[1], p[2]};
        };
        window.Paint(loop.BuildDrawList());
        auto painted = [&](int x, int y) { return window.At(x, y); };
        EXPECT_EQ(QuartersOnScreen(headless, 270 - 96, 480), want) << "sprite, headless";
        EXPECT_EQ(QuartersOnScreen(headless, 270 + 96, 480), want) << "image, headless";
        EXPECT_EQ(QuartersOnScreen(painted, 270 - 96, 480), want) << "sprite, window";
        EXPECT_EQ(QuartersOnScreen(painted, 270 + 96, 480), want) << "image, window";
    }
}

namespace {
// Best fit on a phone: a caption shrinks to fit its box, but never below the readable size;
// past that it goes onto more lines, broken at spaces only.
TEST(TextFit, ShrinksToAReadableSizeThenWrapsAtSpaces) {
    struct Case {
        const char* what;
        const char* text;
        Vector2 box;
        int readable;
        int size;  // expected pixel size; 0: the largest that fits, at least `readable`
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits whole at its largest size", "Лупа", {200, 60}, 15, 30, {"Лупа"}},
        {"two words on two lines", "Волшебный палец", {110, 60}, 15, 0, {"Волшебный", "палец"}},
        {"no floor: one tiny line", "Волшебный палец", {110, 60}, 0, 0, {"Волшебный палец"}},
        {"a word too long stays whole", "Перемешивание", {60, 60}, 15, 15, {"Перемешивание"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextSettings s;
        s.font = FontStyle::Bold;
        s.anchor = TextAnchor::MiddleCenter;
        s.wrap = false;
        s.bestFit = true;
        s.minSize = 8;
        s.maxSize = 30;
        s.readableSize = c.readable;
        s.box = c.box;
        TextLayout layout = LayoutText(c.text, s);
        std::vector<std::string> lines;
        for (const TextLine& l : layout.lines)
            lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
        if (c.size) {
            EXPECT_EQ(layout.pixelSize, c.size);
            continue;
        }
        EXPECT_LE(layout.width, c.box.x + 0.5f);
        EXPECT_LE(layout.height, c.box.y + 0.5f);
        if (!c.readable) {
            EXPECT_LT(layout.pixelSize, 15) << "what the floor is there for";
            continue;
        }
        EXPECT_GE(layout.pixelSize, c.readable);
        s.minSize = s.maxSize = layout.pixelSize + 1;
        TextLayout bigger = LayoutText(c.text, s);
        EXPECT_TRUE(bigger.width > c.box.x + 0.5f || bigger.height > c.box.y + 0.5f)
            << "the largest size that fits: " << layout.pixelSize;
    }
}
}  // namespace
