/*
 * Renders a scene without a window and saves it as a PNG, and also holds the demonstration scene
 * used when no builder is registered. RunShot resets the engine's global state, lets the builder
 * fill the scene, steps the loop until the scene is ready and then writes the picture. A builder
 * talks back through two shared slots: ShotHold keeps the frames running while it returns true,
 * and ShotError makes the shot fail. The demonstration scene paints its own sprites from distance
 * functions and uses them wherever the sprite library lacks a picture.
 */
#include "app/shot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/camera.h"
#include "engine/headless/headless_loop.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/render/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_source.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite_library.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace app {

using namespace engine;

bool ParseSize(const std::string& text, int& width, int& height) {
    // Digits only on each side, read without wrapping: "4294967297x960" is not 1 x 960.
    size_t x = text.find_first_of("xX");
    // The text is split at the first x, so "540x960" gives 540 and 960, while in "1x2x3" the
    // second side is "2x3" and fails the digit check.
    if (x == std::string::npos) return false;
    auto side = [](std::string_view digits, int& out) {
        // Five digits at most keep the value at 99999 or below, so stoi can neither overflow nor
        // throw; the range check then narrows it to 1..8192.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        out = std::stoi(std::string(digits));
        return out >= 1 && out <= 8192;
    };
    int w = 0, h = 0;
    std::string_view all(text);
    if (!side(all.substr(0, x), w) || !side(all.substr(x + 1), h)) return false;
    // Written only after both sides have passed, so the caller's values stay as they were when the
    // text is refused.
    width = w;
    height = h;
    return true;
}

namespace {
SceneBuilder& RegisteredBuilder() {
    // Built on first use, so a builder can be registered at any point of start-up without
    // depending on the order in which globals are initialised.
    static SceneBuilder builder;
    return builder;
}
}  // namespace

void SetShotSceneBuilder(SceneBuilder build) {
    RegisteredBuilder() = std::move(build);
}

// Returns the slot itself, so a builder installs its condition by assignment. An empty function
// means the shot runs for a fixed time instead.
std::function<bool()>& ShotHold() {
    static std::function<bool()> hold;
    return hold;
}

std::string& ShotError() {
    static std::string error;
    return error;
}

SceneBuilder ShotSceneBuilder() {
    if (RegisteredBuilder()) return RegisteredBuilder();
    return [](Scene& scene, const ShotOptions&) { BuildDemoScene(scene); };
}

int RunShot(const ShotOptions& options, const SceneBuilder& build) {
    // Checked before any global state is touched, so a refused call leaves clock, input, random
    // state and screen size alone.
    if (options.out.empty()) {
        std::fprintf(stderr, "dewdrop shot: --out FILE.png is needed\n");
        return 1;
    }
    // All of this comes before the builder runs, because building a scene may already read the
    // clock, the screen size or random numbers.
    Time::Reset();
    Input::Reset();
    Random::InitState(options.seed);
    Screen::SetSize(options.width, options.height);
    // A scene builder may give the shot a fresh player-data folder in the temporary
    // directory; it is removed with the shot, whatever the result.
    struct TemporaryData {
        // Remembers the store in use before the builder runs; the destructor compares against it
        // to see whether the builder opened another one.
        std::filesystem::path before = Preferences::file();
        ~TemporaryData() {
            std::filesystem::path folder = Preferences::file().parent_path();
            std::error_code ec;
            // The folder is deleted only if the store has changed, the folder lies directly in the
            // temporary directory and its name starts with "dewdrop-". A player's real data folder
            // fails these tests and is kept.
            if (Preferences::file() == before || folder.empty() ||
                folder.parent_path() != std::filesystem::temp_directory_path(ec) ||
                !folder.filename().string().starts_with("dewdrop-"))
                return;
            // The store is moved off the file first, so it no longer refers to a folder that is
            // about to vanish.
            Preferences::OpenInMemory();
            std::filesystem::remove_all(folder, ec);
        }
    } temporaryData;
    // Declared after temporaryData and so destroyed before it: objects that touch the preferences
    // while being torn down still find their store.
    Scene scene;
    HeadlessLoop loop(scene, options.width, options.height);
    // Both slots outlive a single shot, so leftovers are cleared here. This has to come before
    // build, which may fill them again.
    ShotHold() = nullptr;
    ShotError().clear();
    build(scene, options);
    if (ShotHold()) {
        // Ten minutes of game frames at most: a staging that never ends is a fault.
        constexpr int kMaxFrames = 60 * 600;
        int frames = 0;
        // The counter goes up only when the first two tests pass. A scene that is ready after
        // exactly 36000 steps leaves it at 36000; one still waiting pushes it to 36001, which is
        // what the timeout test below looks for.
        while (ShotHold()() && ShotError().empty() && frames++ < kMaxFrames)
            loop.Step();
        if (frames > kMaxFrames && ShotError().empty())
            ShotError() = "the scene was not ready after ten minutes of game time";
    } else {
        // Without a hold the scene simply runs for the requested time; a negative time counts as
        // zero.
        loop.Run(std::max(0.0f, options.seconds));
    }
    if (!ShotError().empty()) {
        std::fprintf(stderr, "dewdrop shot: %s\n", ShotError().c_str());
        // The condition may refer to objects of this scene, so it is dropped before the scene is
        // destroyed, on success as well as on failure.
        ShotHold() = nullptr;
        return 1;
    }
    ShotHold() = nullptr;
    std::string error;
    if (!loop.SaveScreenshot(options.out, &error)) {
        std::fprintf(stderr, "dewdrop shot: cannot write %s: %s\n", options.out.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}

// --- The demonstration screen -----------------------------------------------------------

namespace {
// Pictures drawn in code from distance functions, anti-aliased over one pixel.
struct Rgba {
    float r, g, b, a;
};

// Takes a signed distance in pixels, negative inside, and turns it into opacity: -0.5 gives 1, the
// edge itself 0.5, and 0.5 gives 0.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Signed distance to a box with half sizes hw and hh around the origin. The box is shrunk by the
// radius, measured, and grown again. With hw = hh = 10 and radius 2, the point (12, 0) gives qx =
// 4 and qy = -8, hence 4 + 0 - 2 = 2 pixels outside; the centre gives -10.
float RoundedBox(float x, float y, float hw, float hh, float radius) {
    float qx = std::abs(x) - hw + radius, qy = std::abs(y) - hh + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Blends colours that are not premultiplied, so the sum is divided by the resulting alpha. White
// at 0.5 over opaque black gives alpha 1 and channels of 0.5. The early return avoids dividing by
// zero where both are transparent.
Rgba Over(Rgba top, Rgba under) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Calls shade once per pixel, at the pixel's centre, with the origin in the middle and y pointing
// up, while rows are stored from the top. In a 4 x 4 image the first pixel is (-1.5, 1.5).
template <typename F>
ImageRef Paint(int w, int h, F shade) {
    auto img = std::make_shared<SpriteImage>();
    img->width = w;
    img->height = h;
    img->rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = shade(x + 0.5f - w * 0.5f, h * 0.5f - (y + 0.5f));
            uint8_t* p = &img->rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Clamped before rounding, so a shade slightly out of range cannot wrap around in the
            // byte.
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    return img;
}

// A rounded panel or button face: soft shadow, darker rim, fill, a light upper half.
ImageRef RoundedFace(int w, int h, float radius, Rgba fill, Rgba rim, float shadow) {
    // The face is inset by the shadow width plus one pixel, leaving room for the shadow and the
    // soft edge. The panel, 240 wide with a shadow of 10, has a half width of 109.
    float hw = w * 0.5f - shadow - 1, hh = h * 0.5f - shadow - 1;
    return Paint(w, h, [=](float x, float y) {
        Rgba out{0, 0, 0, 0};
        if (shadow > 0) {
            // Adding to y moves the shadow down by half its width. It is at full strength up to
            // one pixel inside its outline and fades to nothing at shadow - 1 pixels outside.
            float d = RoundedBox(x, y + shadow * 0.5f, hw, hh, radius);
            out = {0.1f, 0.2f, 0.1f, 0.28f * std::clamp(1 - (d + 1) / shadow, 0.0f, 1.0f)};
        }
        float d = RoundedBox(x, y, hw, hh, radius);
        Rgba body = rim;
        body.a *= Coverage(d);
        out = Over(body, out);
        // The fill is a box three pixels smaller on each side, painted over the rim, which leaves
        // a border three pixels wide. The corner radius shrinks with it but never below 1.
        float inner = RoundedBox(x, y, hw - 3, hh - 3, std::max(1.0f, radius - 3));
        // Lighter towards the top edge only, so the stretched middle stays one colour.
        float k = 0.22f * std::clamp((y - (hh - radius)) / radius, 0.0f, 1.0f);
        Rgba face{fill.r + (1 - fill.r) * k, fill.g + (1 - fill.g) * k, fill.b + (1 - fill.b) * k,
                  fill.a};
        face.a *= Coverage(inner);
        return Over(face, out);
    });
}

ImageRef Berry(int n) {
    return Paint(n, n, [=](float x, float y) {
        float r = n * 0.42f;
        float d = std::sqrt(x * x + y * y) - r;
        // The rim is a full disc that the smaller body covers, so only a ring of n * 0.05 shows: 7
        // pixels for the 140-pixel berry.
        Rgba rim{0.62f, 0.08f, 0.16f, Coverage(d)};
        float di = std::sqrt(x * x + y * y) - (r - n * 0.05f);
        // Grows towards the upper left, where y - x is largest, which puts the light on the same
        // side as the glint.
        float shade = std::clamp(0.55f + 0.45f * (y - x) / (2 * r), 0.0f, 1.0f);
        Rgba body{0.93f * shade + 0.07f, 0.22f * shade, 0.28f * shade, Coverage(di)};
        float hx = x + r * 0.35f, hy = y - r * 0.4f;
        float dh = std::sqrt(hx * hx * 1.6f + hy * hy) - r * 0.22f;
        Rgba glint{1, 1, 1, 0.75f * Coverage(dh * 1.5f)};
        return Over(glint, Over(body, rim));
    });
}

ImageRef Drop(int n) {
    return Paint(n, n, [=](float x, float y) {
        float r = n * 0.27f;
        float cy = y + n * 0.12f;
        float d = std::sqrt(x * x + cy * cy) - r;
        // The pointed top: a cone above the round bottom.
        d = std::min(d, std::max(std::abs(x) * 0.8f + cy * 0.6f - r, 0.6f * r - cy));
        Rgba rim{0.1f, 0.33f, 0.7f, Coverage(d)};
        Rgba body{0.3f, 0.62f, 0.98f, Coverage(d + n * 0.045f)};
        float hx = x + r * 0.3f, hy = cy + r * 0.05f;
        Rgba glint{1, 1, 1, 0.7f * Coverage(std::sqrt(hx * hx * 2 + hy * hy) - r * 0.25f)};
        return Over(glint, Over(body, rim));
    });
}

ImageRef Cell(int n) {
    return Paint(n, n, [=](float x, float y) {
        float d = RoundedBox(x, y, n * 0.46f, n * 0.46f, n * 0.14f);
        // The alpha of 0.72 lets the background show through the cell.
        return Rgba{1.0f, 0.97f, 0.86f, 0.72f * Coverage(d)};
    });
}

void RegisterDemoSprites() {
    auto add = [](const char* name, Vector2 size, ImageRef image, float border = 0) {
        SpriteInfo info;
        info.name = name;
        info.size = size;
        // Read from the image before it is moved into Register below.
        info.sourceSize = {static_cast<float>(image->width), static_cast<float>(image->height)};
        for (float& b : info.border)
            b = border;
        SpriteSource::Register(info, std::move(image));
    };
    // The sizes match 200 pixels per unit throughout, here 240 / 1.2. For the sliced faces the
    // border exceeds margin plus corner radius, 60 against 11 + 44 here, so stretching does not
    // distort the corners; keep that when changing a radius or shadow.
    add("demo_panel", {1.2f, 1.2f},
        RoundedFace(240, 240, 44, {1.0f, 0.96f, 0.85f, 1}, {0.55f, 0.45f, 0.3f, 1}, 10), 60);
    add("demo_button_green", {1.2f, 0.96f},
        RoundedFace(240, 192, 40, {0.36f, 0.74f, 0.3f, 1}, {0.2f, 0.45f, 0.16f, 1}, 6), 56);
    add("demo_button_blue", {1.2f, 0.96f},
        RoundedFace(240, 192, 40, {0.35f, 0.67f, 0.92f, 1}, {0.16f, 0.38f, 0.6f, 1}, 6), 56);
    add("demo_bar", {0.6f, 0.4f},
        RoundedFace(120, 80, 18, {0.95f, 0.9f, 0.78f, 1}, {0.55f, 0.45f, 0.3f, 1}, 0), 24);
    add("demo_fill", {0.6f, 0.4f},
        RoundedFace(120, 80, 18, {1.0f, 0.78f, 0.2f, 1}, {0.8f, 0.5f, 0.1f, 1}, 0), 24);
    add("demo_berry", {0.7f, 0.7f}, Berry(140));
    add("demo_drop", {0.7f, 0.7f}, Drop(140));
    add("demo_cell", {0.7f, 0.7f}, Cell(140));
}

// The game's own picture when the sprite index has it, else the one drawn here.
std::string Art(const char* sprite, const char* fallback) {
    // The choice is made at the moment of the call, so the sprite library has to be loaded before
    // this is used.
    return SpriteLibrary::Find(sprite) ? sprite : fallback;
}

// With equal anchors callers pass the element's own size, such as 180 x 72 for a button; with
// anchors spread apart they pass the difference from the parent, such as -40 for a strip 40
// narrower.
GameObject* UiObject(Scene& scene, const char* name, Transform* parent, Vector2 anchorMin,
                     Vector2 anchorMax, Vector2 position, Vector2 size) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->layer = LayerMask::NameToLayer("UI");
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// Returns the component so that a caller can go on to its object and add an effect such as a
// shadow or an outline.
Text* AddText(GameObject* o, const std::string& text, int size, FontStyle font, Color color,
              TextAnchor align) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->font = font;
    t->color = color;
    t->alignment = align;
    return t;
}

void DemoButton(Scene& scene, Transform* parent, const char* name, const std::string& sprite,
                const char* caption, Vector2 position) {
    GameObject* b = UiObject(scene, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {180, 72});
    auto* face = b->AddComponent<Image>();
    face->sprite = sprite;
    face->type = ImageType::Sliced;
    b->AddComponent<Button>();
    // Spread over the whole button with no size difference, so the caption stays centred if the
    // button's size changes; the offset lifts it by 3.
    GameObject* label = UiObject(scene, "Text", b->transform(), {0, 0}, {1, 1}, {0, 3}, {0, 0});
    AddText(label, caption, 30, FontStyle::Bold, Color::white(), TextAnchor::MiddleCenter)
        ->gameObject()
        ->AddComponent<Shadow>()
        ->effectDistance = {0, -2};
}
}  // namespace

void BuildDemoScene(Scene& scene) {
    RegisterDemoSprites();
    // Must run before the first Art or Find call below, or the fallbacks would be chosen even with
    // the game's pictures present. A library that is already filled is left alone.
    if (SpriteLibrary::Names().empty()) SpriteLibrary::Load(Resources::Path("sprites"));

    GameObject* camObject = scene.CreateGameObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform()->localPosition = {0, 0, -10};
    auto* cam = camObject->AddComponent<Camera>();
    // Half the height of the view, which is therefore 10 units high; the background scale below
    // relies on that 10.
    cam->orthographicSize = 5;
    cam->backgroundColor = Color::FromHex("#9fd8f0");

    // The meadow behind everything, as wide as the view.
    if (SpriteLibrary::Find("background_meadow")) {
        GameObject* back = scene.CreateGameObject("Background");
        auto* sr = back->AddComponent<SpriteRenderer>();
        sr->sprite = "background_meadow";
        sr->sortingLayerName = "Background";
        // The larger of the scales needed for height and width, so the picture covers the view in
        // both. At 540 x 960 both are about 1.04; at 960 x 960 the width decides, with about 1.85.
        float s = std::max(10.0f / 9.6f, 10.0f * Screen::width() / Screen::height() / 5.4f);
        back->transform()->localScale = {s, s, 1};
    }

    // A little board: cream cells with pieces on them, drawn on their sorting layers.
    GameObject* board = scene.CreateGameObject("Slots");
    board->transform()->localPosition = {0, -2.2f, 0};
    std::string berry = Art("chip_red", "demo_berry"), drop = Art("chip_blue", "demo_drop");
    std::string pieces[] = {berry, drop, berry, drop, berry, drop, drop, berry, drop};
    for (int i = 0; i < 9; ++i) {
        // Column and row of a 3 x 3 board, around its middle cell.
        int column = i % 3 - 1, row = i / 3 - 1;
        float x = static_cast<float>(column) * 0.74f, y = static_cast<float>(row) * 0.74f;
        GameObject* cell = scene.CreateGameObject("Cell", board->transform());
        cell->transform()->localPosition = {x, y, 0};
        auto* sr = cell->AddComponent<SpriteRenderer>();
        // Odd and even indexes form a checkerboard only because a row has an odd number of cells.
        sr->sprite = Art(i % 2 ? "cell_dark" : "cell_light", "demo_cell");
        sr->sortingLayerName = "Slots";
        GameObject* chip = scene.CreateGameObject("Chip", cell->transform());
        auto* cr = chip->AddComponent<SpriteRenderer>();
        cr->sprite = pieces[i];
        cr->sortingLayerName = "Chips";
    }
    GameObject* sparkle = scene.CreateGameObject("Sparkle", board->transform());
    // The centre of the upper right cell, relative to the board.
    sparkle->transform()->localPosition = {0.74f, 0.74f, 0};
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->sortingLayerName = "Effects";
    ps->duration = 3;
    ps->rateOverTime = 6;
    ps->bursts = {{0, 14}};
    ps->startLifetime = 1.2f;
    ps->startSpeed = 1.2f;
    ps->speedVariation = 0.5f;
    ps->startSize = 0.22f;
    ps->startColor = Color::FromHex("#fff6a8");
    if (SpriteLibrary::Find("particle_sparkle")) ps->sprite = "particle_sparkle";
    ps->colorOverLifetime = true;
    ps->endSize = 0.4f;
    ps->gravityModifier = 0.05f;
    GameObject* bolt = scene.CreateGameObject("Bolt");
    auto* line = bolt->AddComponent<LineRenderer>();
    line->sortingLayerName = "Effects";
    // The bolt has no parent, so these points include the board's offset of -2.2: it runs from the
    // upper left cell, at 0.74 - 2.2 = -1.46, to the lower right one, at -2.94. Moving the board
    // means moving these too.
    line->positions = {
        {-0.74f, -1.46f, 0}, {-0.3f, -1.9f, 0}, {0.1f, -1.6f, 0}, {0.74f, -2.94f, 0}};
    line->startWidth = 0.09f;
    line->endWidth = 0.03f;
    line->startColor = Color::FromHex("#ffffff");
    line->endColor = Color{0.7f, 0.85f, 1, 0.6f};

    // The interface: a panel with a title, a line of text, a bar and two buttons.
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Transform* root = canvasObject->transform();

    GameObject* title = UiObject(scene, "Title", root, {0, 1}, {1, 1}, {0, -70}, {-40, 90});
    AddText(title, "Dewdrop Meadow", 46, FontStyle::Bold, Color::FromHex("#2f6b2a"),
            TextAnchor::MiddleCenter)
        ->gameObject()
        ->AddComponent<Outline>()
        ->effectColor = Color{1, 1, 1, 0.85f};

    GameObject* panel =
        UiObject(scene, "Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {460, 380});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->sprite = Art("panel", "demo_panel");
    panelImage->type = ImageType::Sliced;
    GameObject* heading =
        UiObject(scene, "Heading", panel->transform(), {0, 1}, {1, 1}, {0, -50}, {-60, 56});
    AddText(heading, "Level 12", 36, FontStyle::Bold, Color::FromHex("#5a3f22"),
            TextAnchor::MiddleCenter);
    GameObject* body =
        UiObject(scene, "Body", panel->transform(), {0, 1}, {1, 1}, {0, -130}, {-70, 90});
    AddText(body, "Collect 30 berries in 25 moves. Утренняя роса блестит на траве.", 22,
            FontStyle::Normal, Color::FromHex("#4a3a28"), TextAnchor::MiddleCenter);

    GameObject* bar =
        UiObject(scene, "ScoreBar", panel->transform(), {0.5f, 0}, {0.5f, 0}, {0, 150}, {360, 34});
    auto* barImage = bar->AddComponent<Image>();
    barImage->sprite = Art("scorebar_frame", "demo_bar");
    barImage->type = ImageType::Sliced;
    auto* slider = bar->AddComponent<Slider>();
    // The bar only shows a value and takes no input. White as the disabled colour keeps that state
    // from tinting it.
    slider->interactable = false;
    slider->disabledColor = Color::white();
    // Inset by 8 in each direction, which leaves 352 x 26 of the 360 x 34 frame for the fill.
    GameObject* fillArea =
        UiObject(scene, "Fill Area", bar->transform(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});
    GameObject* fill =
        UiObject(scene, "Fill", fillArea->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->sprite = Art("scorebar_fill", "demo_fill");
    fillImage->type = ImageType::Sliced;
    // Links the fill to the slider, so that the value set next has a rectangle to act on.
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->value = 0.62f;

    // The two buttons are 180 wide and centred at -100 and 100, which leaves a gap of 20 between
    // them and 40 to each side of the 460-wide panel.
    DemoButton(scene, panel->transform(), "PlayButton", Art("button_green", "demo_button_green"),
               "Play", {-100, -130});
    DemoButton(scene, panel->transform(), "MapButton", Art("button_blue", "demo_button_blue"),
               "Map", {100, -130});

    // Anchored to the bottom edge and spread across the width, so the line keeps its place there
    // at any screen size.
    GameObject* footer = UiObject(scene, "Footer", root, {0, 0}, {1, 0}, {0, 40}, {-40, 40});
    AddText(footer, "tap Play to start", 20, FontStyle::Normal, Color{0.15f, 0.3f, 0.15f, 0.8f},
            TextAnchor::MiddleCenter);
}

}  // namespace app
