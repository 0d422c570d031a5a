// Interface layout and pointer routing.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/render/frame.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Screen::SetSize(540, 960);
        GameObject* c = scene.CreateGameObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
        events = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }
    RectTransform* Element(const char* name, Transform* parent, Vector2 anchorMin,
                           Vector2 anchorMax, Vector2 pos, Vector2 size,
                           Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = scene.CreateGameObject(name, parent ? parent : canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    Button* MakeButton(const char* name, Transform* parent, Vector2 pos, int& clicks) {
        RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 100});
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    void Frame() { RunFrame(scene, 1 / 60.0f); }
    // A press and a release at a screen point, one frame each.
    void Click(Vector2 p) {
        Input::NewFrame();
        Input::OnMouseButton(0, true, p);
        Frame();
        Input::NewFrame();
        Input::OnMouseButton(0, false, p);
        Frame();
    }
    // Screen rectangle (pixels, y up) of an element.
    static Rect ScreenRect(RectTransform* rt) {
        auto c = rt->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    Scene scene;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

TEST_F(UiTest, LayoutKeepsPortraitProportionsOnEveryScreen) {
    RectTransform* topRight =
        Element("Coins", nullptr, {1, 1}, {1, 1}, {-20, -20}, {100, 50}, {1, 1});
    RectTransform* stretched =
        Element("Header", nullptr, {0, 1}, {1, 1}, {0, 0}, {-40, 80}, {0.5f, 1});
    RectTransform* panel =
        Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {540, 960});
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{540, 960, 1}, {720, 1280, 4 / 3.0f}, {1080, 1920, 2}, {1280, 720, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        Frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        Rect coins = ScreenRect(topRight);
        EXPECT_NEAR(coins.xMax(), c.w - 20 * c.scale, 0.01f);
        EXPECT_NEAR(coins.yMax(), c.h - 20 * c.scale, 0.01f);
        EXPECT_NEAR(coins.width, 100 * c.scale, 0.01f);
        EXPECT_NEAR(coins.height, 50 * c.scale, 0.01f);
        Rect header = ScreenRect(stretched);
        EXPECT_NEAR(header.xMin(), 20 * c.scale, 0.01f);
        EXPECT_NEAR(header.width, c.w - 40 * c.scale, 0.01f);
        EXPECT_NEAR(header.yMax(), c.h, 0.01f);
        // The reference-sized panel is never cut: it fits inside the screen and keeps 9:16.
        Rect p = ScreenRect(panel);
        EXPECT_GE(p.xMin(), -0.01f);
        EXPECT_GE(p.yMin(), -0.01f);
        EXPECT_LE(p.xMax(), c.w + 0.01f);
        EXPECT_LE(p.yMax(), c.h + 0.01f);
        EXPECT_NEAR(p.width / p.height, 540 / 960.0f, 1e-4f);
    }
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    // An animation clip that slides a panel moves its transform; the layout keeps the move.
    RectTransform* panel =
        Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    Frame();
    panel->transform()->localPosition.y += 120;
    Frame();
    EXPECT_NEAR(panel->anchoredPosition.y, 120, 1e-4f);
    EXPECT_NEAR(panel->transform()->position().y, 480 + 120, 1e-3f);
    panel->anchoredPosition = {0, -50};
    Frame();
    EXPECT_NEAR(panel->transform()->position().y, 480 - 50, 1e-3f);
}

TEST_F(UiTest, LayoutFollowsPagesSwitchedOnElementsMovedAndRectanglesAddedOrRemoved) {
    // A badge in the top-right corner of whatever element holds it.
    RectTransform* page = Element("Page", nullptr, {0, 0}, {1, 1}, {0, 0}, {-100, -200});
    RectTransform* badge =
        Element("Badge", page->transform(), {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1});
    auto corner = [&] {
        Rect r = ScreenRect(badge);
        return Vector2{r.xMax(), r.yMax()};
    };
    Frame();
    EXPECT_EQ(corner(), (Vector2{490, 860}));
    // Resized while switched off: laid out anew on the frame it is switched on.
    page->gameObject()->SetActive(false);
    Frame();
    page->sizeDelta = {-200, -400};
    page->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(corner(), (Vector2{440, 760}));
    // Moved into another element: it takes that element's corner.
    RectTransform* box = Element("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    badge->transform()->SetParent(box->transform(), false);
    Frame();
    EXPECT_EQ(corner(), (Vector2{370, 530}));

    // An object that only becomes an element later lends its children a rectangle from
    // then on; once its rectangle is gone again it lends none, and nothing reads the old one.
    GameObject* holder = scene.CreateGameObject("Holder", canvas->transform());
    badge->transform()->SetParent(holder->transform(), false);
    Frame();
    Vector2 unplaced = badge->transform()->localPosition.xy();
    auto* lent = holder->AddComponent<RectTransform>();
    lent->sizeDelta = {300, 300};
    Frame();
    EXPECT_EQ(corner(), (Vector2{420, 630}));
    EXPECT_FALSE(badge->transform()->localPosition.xy() == unplaced);
    scene.DestroyImmediate(lent);
    EXPECT_EQ(holder->rectTransform(), nullptr);
    Frame();
    EXPECT_EQ(corner(), (Vector2{420, 630})) << "left where it was last laid out";
}

TEST_F(UiTest, LaidOutTreeFollowsRowsAddedSwitchedRegroupedAndDestroyedAfterwards) {
    // A column of 40-unit rows in the middle of the screen, 300 units high (top at 630).
    RectTransform* list = Element("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
    auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    auto row = [&](const char* name, Transform* parent) {
        return Element(name, parent, {0, 1}, {1, 1}, {0, 0}, {0, 40});
    };
    auto top = [](RectTransform* rt) { return ScreenRect(rt).yMax(); };
    RectTransform* first = row("First", list->transform());
    Frame();
    EXPECT_EQ(top(first), 630);

    // A row made after the column was laid out goes under the first.
    RectTransform* second = row("Second", list->transform());
    Frame();
    EXPECT_EQ(top(second), 590);
    // The column resized: its rows follow its top.
    list->sizeDelta.y = 400;
    Frame();
    EXPECT_EQ(top(first), 680);
    EXPECT_EQ(top(second), 640);
    // A row switched off gives up its place; moved while off, it is laid out at its new
    // place once it is switched on again.
    first->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(top(second), 680);
    column->paddingTop = 10;
    first->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(top(first), 670);
    EXPECT_EQ(top(second), 630);

    // A row that only becomes a group later lines its cells up from then on.
    RectTransform* a = Element("A", second->transform(), {0, 0}, {0, 0}, {0, 0}, {30, 30});
    RectTransform* b = Element("B", second->transform(), {0, 0}, {0, 0}, {0, 0}, {30, 30});
    Frame();
    EXPECT_EQ(ScreenRect(a).xMin(), ScreenRect(b).xMin());
    second->gameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 5;
    Frame();
    EXPECT_EQ(ScreenRect(a).xMin(), 170);
    EXPECT_EQ(ScreenRect(b).xMin(), 205);
    // A cell moved deeper, into the other cell, is laid out in its new holder.
    b->transform()->SetParent(a->transform(), false);
    b->anchorMin = b->anchorMax = {1, 1};
    b->pivot = {1, 1};
    b->anchoredPosition = {};
    Frame();
    EXPECT_EQ(ScreenRect(b).xMax(), ScreenRect(a).xMax());
    EXPECT_EQ(ScreenRect(b).yMax(), ScreenRect(a).yMax());

    // A row destroyed leaves the column, and the walk never visits it again.
    scene.Destroy(first->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(top(second), 670);
}

TEST_F(UiTest, LayoutGroupFollowsTheMeasuredHeightOfItsTexts) {
    RectTransform* list = Element("Log", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 600});
    auto* lines = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    lines->childControlSize = true;
    RectTransform* line = Element("Line", list->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 10});
    auto* text = line->gameObject()->AddComponent<Text>();
    text->text = "one two three four";
    Frame();
    const float oneLine = line->sizeDelta.y;
    EXPECT_GT(oneLine, 10);
    text->text = "one\ntwo\nthree";
    Frame();
    EXPECT_NEAR(line->sizeDelta.y, 3 * oneLine, 0.5f * oneLine);
    // The same words wrap into more lines once the log is narrowed.
    text->text = "one two three four";
    Frame();
    EXPECT_EQ(line->sizeDelta.y, oneLine);
    list->sizeDelta.x = 120;
    Frame();
    EXPECT_GT(line->sizeDelta.y, 1.5f * oneLine);
}

TEST_F(UiTest, ClickGoesToTheTopmostInteractableButtonOnly) {
    int under = 0, over = 0;
    MakeButton("Under", nullptr, {0, 0}, under);
    Button* top = MakeButton("Over", nullptr, {50, 0}, over);  // overlaps the right half
    Click({270 + 80, 480});                                    // in both
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Click({270 - 80, 480});  // only in the lower one
    EXPECT_EQ(under, 1);

    // A non-interactable button still catches the click: nothing passes through it.
    top->interactable = false;
    Click({270 + 80, 480});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // Press on one button, release on the other: no click at all.
    top->interactable = true;
    Input::NewFrame();
    Input::OnMouseButton(0, true, {270 - 80, 480});
    Frame();
    Input::NewFrame();
    Input::OnMouseButton(0, false, {270 + 130, 480});
    Frame();
    EXPECT_EQ(under + over, 2);
}

TEST_F(UiTest, CanvasGroupsBlockOrPassTheClick) {
    int clicks = 0;
    Button* button = MakeButton("Play", nullptr, {0, 0}, clicks);
    // A popup over the button: its backdrop takes the click.
    RectTransform* popup = Element("Popup", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popup->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
    Click({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events->IsPointerOverGameObject());

    group->blocksRaycasts = false;
    Click({270, 480});
    EXPECT_EQ(clicks, 1);

    // A group around the button that is not interactable keeps it from reacting.
    RectTransform* holder = Element("Holder", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* holderGroup = holder->gameObject()->AddComponent<CanvasGroup>();
    holderGroup->interactable = false;
    button->transform()->SetParent(holder->transform(), false);
    Click({270, 480});
    EXPECT_EQ(clicks, 1);
    holderGroup->interactable = true;
    Click({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, PointerOverInterfaceForMouseAndFingers) {
    RectTransform* bar = Element("Bar", nullptr, {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1});
    bar->gameObject()->AddComponent<Image>();
    Input::NewFrame();
    Input::OnMouseMove({100, 930});
    Frame();
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
    EXPECT_FALSE(events->IsPointerOverGameObject(0)) << "no finger is down";
    Input::NewFrame();
    Input::OnMouseMove({100, 500});
    Input::OnTouchDown(0, {100, 900});
    Frame();
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    // An inactive element and a graphic that does not catch rays do not count.
    bar->gameObject()->GetComponent<Image>()->raycastTarget = false;
    Frame();
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

TEST_F(UiTest, SliderFillFollowsItsValue) {
    RectTransform* bar = Element("Bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    bar->gameObject()->AddComponent<Image>();
    RectTransform* fill = Element("Fill", bar->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);  // no change, no call
    slider->SetValue(7);      // clamped
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1}));
    slider->value = 0.5f;  // written directly, as the score bar does
    Frame();
    EXPECT_NEAR(fill->rect().width, 200, 1e-3f);
    // Dragging an interactable slider sets the value under the pointer.
    Input::NewFrame();
    Input::OnMouseButton(0, true, {270 - 100, 480});
    Frame();
    EXPECT_NEAR(slider->value, 0.25f, 1e-3f);
}

TEST_F(UiTest, DropdownChoosesAnOptionFromItsList) {
    RectTransform* box =
        Element("Language", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 60});
    box->gameObject()->AddComponent<Image>();
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    dropdown->itemHeight = 50;
    dropdown->AddOptions({"English", "Русский", "Deutsch"});
    int chosen = -1;
    dropdown->onValueChanged.AddListener([&](int v) { chosen = v; });
    Click({270, 680});
    ASSERT_TRUE(dropdown->isExpanded());
    Frame();
    // The list opens under the box: item 0 at 650-4-25, item 1 at 50 below it.
    Click({270, 680 - 30 - 4 - 25 - 50});
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dropdown->value, 1);
    EXPECT_FALSE(dropdown->isExpanded());
    // Clicking beside an open list closes it without a choice.
    Frame();
    Click({270, 680});
    Frame();
    Click({30, 30});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(chosen, 1);
}

TEST_F(UiTest, CameraCanvasElementsHaveWorldPositionsAndTakeClicks) {
    GameObject* camObject = scene.CreateGameObject("Game Camera");
    camObject->transform()->localPosition = {0, 0, -10};
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 96 pixels per unit
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->cameraName = "Game Camera";
    int clicks = 0;
    Button* button = MakeButton("Start", nullptr, {0, 200}, clicks);
    Frame();
    Vector3 p = button->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 200 / 96.0f, 1e-4f);
    EXPECT_NEAR(p.z, -10 + canvas->planeDistance, 1e-4f);
    Vector3 screen = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(screen.x, 270, 1e-2f);
    EXPECT_NEAR(screen.y, 680, 1e-2f);
    Click({270, 680});
    EXPECT_EQ(clicks, 1);
    // The canvas moves with its camera: the button stays where it is on the screen.
    camObject->transform()->localPosition = {3, -1, -10};
    Frame();
    EXPECT_NEAR(button->transform()->position().x, 3, 1e-4f);
    Click({270, 680});
    EXPECT_EQ(clicks, 2);
    Click({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ScrollingListLinesUpClipsAndScrollsWithoutClicking) {
    // A 300 x 200 viewport in the middle of the screen over a list of ten 50-unit rows.
    RectTransform* view = Element("View", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->inertia = false;
    RectTransform* content =
        Element("Content", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* lines = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    lines->spacing = 10;
    lines->paddingTop = 5;
    lines->fitContent = true;
    scroll->content = content;
    std::vector<int> clicks(10, 0);
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(MakeButton("Row", content->transform(), {0, 0}, clicks[i]));
        rows.back()->GetComponent<RectTransform>()->sizeDelta = {0, 50};
    }
    Frame();
    EXPECT_NEAR(content->rect().height, 5 + 10 * 50 + 9 * 10, 1e-3f);
    Rect second = ScreenRect(rows[1]->GetComponent<RectTransform>());
    EXPECT_NEAR(second.yMax(), 480 + 100 - 5 - 60, 1e-3f);
    EXPECT_NEAR(second.width, 300, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    // Row 4 lies below the viewport's bottom edge: it is not drawn there and not clicked.
    Click({270, 480 + 100 - 5 - 4 * 60 - 25});
    EXPECT_EQ(clicks[4], 0);
    Click({270, 480 + 100 - 5 - 25});
    EXPECT_EQ(clicks[0], 1);
    // Row 3 straddles the bottom edge and is drawn cut there; row 4 is not drawn at all.
    DrawList list;
    SceneRenderer::BuildDrawList(scene, list, 540, 960);
    int row3 = 0, row4 = 0;
    for (auto& item : list.items) {
        row4 += item.source == rows[4]->GetComponent<Image>();
        if (item.source != rows[3]->GetComponent<Image>()) continue;
        ++row3;
        ASSERT_TRUE(item.clipped);
        EXPECT_NEAR(item.clip[3], 480 + 100, 1e-3f) << "screen y grows downwards";
    }
    EXPECT_EQ(row3, 1);
    EXPECT_EQ(row4, 0);

    // A drag that starts on a row scrolls the list by as much and clicks nothing.
    Input::NewFrame();
    Input::OnMouseButton(0, true, {270, 500});
    Frame();
    for (float y : {510.0f, 560.0f, 620.0f}) {
        Input::NewFrame();
        Input::OnMouseMove({270, y});
        Frame();
    }
    Input::NewFrame();
    Input::OnMouseButton(0, false, {270, 620});
    Frame();
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NEAR(content->anchoredPosition.y, 120, 1e-3f);
    // It stops at the end of the content.
    scroll->ScrollBy({0, 5000});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.y, 595 - 200, 1e-3f);
}

TEST_F(UiTest, PressedButtonLooksDarkerAndSmallerUntilReleased) {
    int clicks = 0;
    Button* button = MakeButton("Play", nullptr, {0, 0}, clicks);
    auto* face = button->GetComponent<Image>();
    auto faceQuad = [&]() {
        DrawList list;
        SceneRenderer::BuildDrawList(scene, list, 540, 960);
        for (auto& item : list.items)
            if (item.source == face) return item;
        return DrawItem{};
    };
    Frame();
    DrawItem normal = faceQuad();
    EXPECT_NEAR(normal.v[2].position.x - normal.v[0].position.x, 200, 1e-3f);
    EXPECT_EQ(normal.v[0].color, Color::white());

    Input::NewFrame();
    Input::OnMouseButton(0, true, {270, 480});
    Frame();
    DrawItem pressed = faceQuad();
    EXPECT_LT(pressed.v[0].color.r, 0.9f);
    EXPECT_NEAR(pressed.v[2].position.x - pressed.v[0].position.x, 200 * button->pressedScale,
                1.01f);
    EXPECT_NEAR((pressed.v[2].position.x + pressed.v[0].position.x) / 2, 270, 0.51f)
        << "shrinks about its centre";

    // With a pressed picture the button shows it instead of darkening, and gets its own back.
    button->pressedSprite = "button_green_pressed";
    face->sprite = "button_green";
    Input::NewFrame();
    Frame();
    EXPECT_EQ(face->sprite, "button_green_pressed");
    EXPECT_EQ(face->tint, Color::white());
    Input::NewFrame();
    Input::OnMouseButton(0, false, {270, 480});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face->sprite, "button_green");
    button->interactable = false;
    Frame();
    EXPECT_LT(face->tint.a, 1) << "disabled look";
}

}  // namespace
