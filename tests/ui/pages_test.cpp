// Pages and panels: page changes wait for panel clips, the page notification, frozen and
// ignored panels, the time scale and music of a page, clips cut off mid-way, and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "ui/android_back_button.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// One test frame. A clip of kClipLength therefore takes 0.25 * 60 = 15 frames, the number the
// frame counts in these tests rest on.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kClipLength = 0.25f;

// Two test clips: a slide on the panel itself, and one that moves it back down.
void AddTestClips() {
    // The clip registry outlives a single test, so the clips are added by the first fixture and
    // found by the later ones.
    if (AnimationClips::Find("PagesTestShow")) return;
    for (const char* name : {"PagesTestShow", "PagesTestHide"}) {
        AnimationClip clip;
        clip.name = name;
        clip.length = kClipLength;
        AnimationCurve curve;
        curve.property = AnimatedProperty::PositionY;
        curve.propertyName = "localPosition.y";
        bool show = std::string(name) == "PagesTestShow";
        // Show runs from -50 to 0 and hide from 0 to -50, so a panel's final height tells which of
        // the two clips it was posed by.
        curve.keys = {{0, show ? -50.0f : 0.0f}, {kClipLength, show ? 0.0f : -50.0f}};
        clip.curves.push_back(curve);
        AnimationClips::Add(clip);
    }
}

// Builds a UI root, then panels, then pages, and last the assistant, which gets its pages in
// Start. After that a test requests pages and steps frames by hand, watching panel visibility, the
// count of running clips in CPanel::uiAnimation, and the page names gathered in `shown`.
class PagesTest : public ::testing::Test {
  protected:
    PagesTest() {
        // Time, input and screen size are global, so they are put back to known values before
        // anything is created.
        Time::Reset();
        Input::Reset();
        Screen::SetSize(540, 960);
        AddTestClips();
        root = scene.CreateGameObject("UI");
        // The event is static and the listener captures `this`, so the destructor has to remove
        // it, or a later test would call into a destroyed fixture.
        showListener = UIAssistant::onShowPage.AddListener(
            [this](const std::string& page) { shown.push_back(page); });
    }
    ~PagesTest() override {
        UIAssistant::onShowPage.RemoveListener(showListener);
        // A page can leave the time scale at 0, which would stop game time in the tests that
        // follow.
        Time::timeScale = 1;
    }

    // A panel under the UI root; with clips unless `plain`. Panels start hidden.
    CPanel* Panel(const std::string& name, bool plain = false) {
        // Both clips are attached even to a plain panel. What makes it plain is that `show` and
        // `hide` name no clip, so it changes at once.
        GameObject* o = scene.CreateGameObject(name, root->transform());
        auto* anim = o->AddComponent<Animation>();
        anim->AddClip(AnimationClips::Find("PagesTestShow"), "PagesTestShow");
        anim->AddClip(AnimationClips::Find("PagesTestHide"), "PagesTestHide");
        auto* panel = o->AddComponent<CPanel>();
        if (!plain) {
            panel->show = "PagesTestShow";
            panel->hide = "PagesTestHide";
        }
        o->SetActive(false);
        return panel;
    }
    // The reference points into the `pages` vector and may dangle after the next AddPage, so use
    // it before adding another page. Changes must also be made before Start, which copies the
    // list.
    Page& AddPage(const std::string& name, std::vector<CPanel*> panels, bool isDefault = false) {
        Page page;
        page.name = name;
        for (CPanel* p : panels)
            page.panels.emplace_back(p);
        page.default_page = isDefault;
        pages.push_back(page);
        return pages.back();
    }
    // Makes the assistant with the pages so far and runs its first frame.
    UIAssistant* Start() {
        // The pages are assigned between creating the component and the first frame, because that
        // frame shows the default page.
        ui = root->AddComponent<UIAssistant>();
        ui->pages = pages;
        Frame();
        return ui;
    }
    // Input is moved on first, then time, then the scene, so that components see the new input and
    // time in the same step.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Input::NewFrame();
            Time::Advance(kFrame);
            scene.Step();
        }
    }
    // Frames until no clip runs (at most two seconds).
    void Settle() {
        // The limit of 120 frames is eight clip lengths. If the count never falls to zero, the
        // test fails on its expectations and does not hang.
        for (int i = 0; i < 120 && CPanel::uiAnimation > 0; ++i)
            Frame();
    }
    static bool Visible(CPanel* panel) { return panel->gameObject()->activeSelf(); }

    Scene scene;
    GameObject* root = nullptr;
    UIAssistant* ui = nullptr;
    std::vector<Page> pages;
    std::vector<std::string> shown;
    int showListener = 0;
};

TEST_F(PagesTest, DefaultPageIsShownAtOnceOnTheFirstFrame) {
    CPanel* map = Panel("Map");
    CPanel* field = Panel("Field");
    AddPage("Field", {field});
    // The default page is added second, so the test shows that the flag picks it and not its place
    // in the list.
    AddPage("LevelList", {map}, true);
    Start();
    EXPECT_EQ(ui->GetCurrentPage(), "LevelList");
    EXPECT_TRUE(Visible(map));
    EXPECT_FALSE(Visible(field));
    EXPECT_EQ(CPanel::uiAnimation, 0) << "the default page is shown without clips";
    EXPECT_EQ(shown, std::vector<std::string>{"LevelList"});
    EXPECT_EQ(ui->panels.size(), 2u) << "inactive panels are collected too";
}

TEST_F(PagesTest, ScreenResizeIsAnnouncedOnceToEveryListener) {
    AddPage("Empty", {}, true);
    Start();
    int first = 0, second = 0;
    int a = UIAssistant::onScreenResize.AddListener([&] { ++first; });
    int b = UIAssistant::onScreenResize.AddListener([&] { ++second; });
    // The size from before Start counts as known, so nothing is announced until it really changes.
    // One change is then announced once, although three frames pass.
    Frame(2);
    EXPECT_EQ(first, 0);
    Screen::SetSize(1280, 720);
    Frame(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ui->screenSize.x, 1280);
    UIAssistant::onScreenResize.RemoveListener(a);
    UIAssistant::onScreenResize.RemoveListener(b);
}

TEST_F(PagesTest, PageChangeIsRefusedWhileAClipRunsAndAcceptedAfter) {
    CPanel* map = Panel("Map");
    CPanel* popup = Panel("Popup");
    CPanel* store = Panel("Store");
    AddPage("LevelList", {map}, true);
    AddPage("LevelSelectedPopup", {map, popup});
    AddPage("Store", {store});
    Start();

    // The map belongs to both pages and is already visible, so the popup alone plays a clip and
    // the count is 1.
    ui->ShowPage("LevelSelectedPopup");
    EXPECT_EQ(CPanel::uiAnimation, 1);
    EXPECT_TRUE(popup->isPlaying());
    // Five frames are a third of the 15-frame clip, so the next request arrives while it is still
    // running.
    Frame(5);
    ui->ShowPage("Store");
    EXPECT_EQ(ui->GetCurrentPage(), "LevelSelectedPopup") << "dropped, not queued";
    EXPECT_FALSE(Visible(store));

    Settle();
    EXPECT_FALSE(popup->isPlaying());
    EXPECT_NEAR(popup->transform()->localPosition.y, 0, 1e-4) << "posed at the clip's end";
    Frame(3);
    EXPECT_EQ(ui->GetCurrentPage(), "LevelSelectedPopup");
    ui->ShowPage("Store");
    EXPECT_EQ(ui->GetCurrentPage(), "Store");
    EXPECT_EQ(ui->previousPage, "LevelSelectedPopup");
    EXPECT_EQ(CPanel::uiAnimation, 3) << "two panels hide and one shows";
    Settle();
    EXPECT_FALSE(Visible(map));
    EXPECT_FALSE(Visible(popup)) << "the hide clip deactivates the panel at its end";
    EXPECT_TRUE(Visible(store));

    // The previous page is the one last left, not the default page: the Store request that was
    // dropped earlier did not touch this record.
    ui->ShowPreviousPage();
    EXPECT_EQ(ui->GetCurrentPage(), "LevelSelectedPopup");
}

TEST_F(PagesTest, ClipsTakeTheirLengthInRealTime) {
    CPanel* a = Panel("A");
    AddPage("Empty", {}, true);
    AddPage("A", {a});
    Start();
    ui->ShowPage("A");
    int frames = 0;
    // The cap ends the loop if the clip never finishes, and the count of 100 then fails the check
    // below.
    while (CPanel::uiAnimation > 0 && frames < 100) {
        Frame();
        ++frames;
    }
    // 0.25 s at 60 frames a second: the last pose lands in frame 15, counted down one later.
    EXPECT_EQ(frames, 15);
}

// Asking for the page already shown, or for an unknown name, sends no notification and leaves
// previousPage alone. The "A" at the front of the list comes from the default page in Start.
TEST_F(PagesTest, ShowPageNotifiesOncePerShownPageAndNeverForTheCurrentOne) {
    CPanel* a = Panel("A", true);
    CPanel* b = Panel("B", true);
    AddPage("A", {a}, true);
    AddPage("B", {b});
    Start();
    ui->ShowPage("B");
    ui->ShowPage("B");
    ui->ShowPage("Nowhere");
    ui->ShowPage("A", true);
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(ui->previousPage, "B");
}

TEST_F(PagesTest, FrozenPanelStaysThroughPageChangesUntilEnabledAgain) {
    CPanel* a = Panel("A", true);
    CPanel* b = Panel("B", true);
    CPanel* connection = Panel("Connection", true);
    AddPage("A", {a, connection}, true);
    AddPage("B", {b});
    Start();
    // Page B does not list the connection panel and would normally hide it. The freeze makes the
    // page change pass it over, while A is hidden as usual.
    ui->FreezPanel("Connection", true);
    ui->ShowPage("B");
    EXPECT_TRUE(Visible(connection));
    EXPECT_FALSE(Visible(a));

    ui->SetPanelVisible("Connection", false);
    EXPECT_TRUE(connection->freez) << "hiding by name does not thaw it";
    ui->SetPanelVisible("Connection", true);
    EXPECT_FALSE(connection->freez) << "enabling the panel clears the freeze";
    // The same trip from A to B as before, now without the freeze, so the panel is hidden like any
    // other that B does not list.
    ui->ShowPage("A");
    ui->ShowPage("B");
    EXPECT_FALSE(Visible(connection));
}

TEST_F(PagesTest, IgnoredPanelsKeepTheirState) {
    CPanel* field = Panel("FieldBar", true);
    CPanel* booster = Panel("BoosterBar", true);
    CPanel* shown = Panel("Shown", true);
    AddPage("Field", {field, booster}, true);
    Page& other = AddPage("Other", {shown});
    // An ignored panel is neither shown nor hidden by the page. It is tried in both states:
    // visible on entering "Other", then hidden by hand before "Back".
    other.ignoring_panels.emplace_back(booster);
    Page& back = AddPage("Back", {});
    back.ignoring_panels.emplace_back(booster);
    Start();
    ui->ShowPage("Other");
    EXPECT_FALSE(Visible(field));
    EXPECT_TRUE(Visible(booster)) << "left visible";
    ui->SetPanelVisible("BoosterBar", false);
    ui->ShowPage("Back");
    EXPECT_FALSE(Visible(booster)) << "left hidden";
}

TEST_F(PagesTest, PageTimeScaleZeroPausesGameTimeWhilePanelsAnimate) {
    CPanel* field = Panel("Field", true);
    CPanel* pause = Panel("Pause");
    AddPage("Field", {field}, true);
    Page& paused = AddPage("Pause", {field, pause});
    // The page stops game time, yet its own panel still has to slide in, so panel clips must run
    // on unscaled time.
    paused.timeScale = 0;
    Page& keeps = AddPage("Keeps", {field});
    keeps.setTimeScale = false;
    Start();

    ui->ShowPage("Pause");
    const float gameTime = Time::time;
    Frame(6);
    EXPECT_EQ(Time::time, gameTime);
    // Six frames are 0.1 s of the 0.25 s clip. A clip held up by the zero time scale would still
    // be at its start, -50.
    EXPECT_GT(pause->transform()->localPosition.y, -45) << "the clip moved on unscaled time";
    Settle();
    EXPECT_EQ(Time::time, gameTime);
    ui->ShowPage("Keeps");
    Settle();
    EXPECT_EQ(Time::timeScale, 0) << "a page without setTimeScale leaves it";
    ui->ShowPage("Field");
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(PagesTest, SoundtrackChangesOnlyForANewTrack) {
    std::string playing;
    std::vector<std::string> started;
    UIAssistant::links.currentTrack = [&] { return playing; };
    // The stub records the start and also becomes the current track, so that the next page has
    // something to compare its soundtrack with.
    UIAssistant::links.playMusic = [&](const std::string& t) {
        started.push_back(t);
        playing = t;
    };
    CPanel* a = Panel("A", true);
    AddPage("Map", {a}, true).soundtrack = "Menu";
    AddPage("Popup", {a});  // "-"
    AddPage("MapAgain", {a}).soundtrack = "Menu";
    AddPage("Field", {a}).soundtrack = "Field";
    Start();
    // Start has already begun "Menu". Popup's "-" leaves the music alone, MapAgain asks for the
    // track that is playing, and Field brings a new one, which makes two starts in all.
    for (const char* page : {"Popup", "MapAgain", "Field"})
        ui->ShowPage(page);
    EXPECT_EQ(started, (std::vector<std::string>{"Menu", "Field"}));
}

TEST_F(PagesTest, ImmediateHideWithAHideClipEndsHidden) {
    CPanel* a = Panel("A");
    CPanel* b = Panel("B");
    AddPage("A", {a}, true);
    AddPage("B", {b});
    Start();
    // With the immediate flag both panels jump to the end pose of their clips within the call, so
    // the checks need no frame in between.
    ui->ShowPage("B", true);
    EXPECT_FALSE(Visible(a));
    EXPECT_TRUE(Visible(b));
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_NEAR(b->transform()->localPosition.y, 0, 1e-4) << "posed at the end of its show clip";
    EXPECT_NEAR(a->transform()->localPosition.y, -50, 1e-4) << "posed at the end of its hide clip";

    // An immediate request also finishes a clip that is already under way.
    ui->SetPanelVisible("A", true);
    // Three frames bring the show clip to about 0.05 s of 0.25 s, so the immediate hide cuts into
    // a running clip and must also return its count.
    Frame(3);
    ui->SetPanelVisible("A", false, true);
    EXPECT_FALSE(Visible(a));
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

// uiAnimation is one count shared by all panels, and page changes are refused while it is above
// zero. A panel that vanished without giving back its part would block them from then on.
TEST_F(PagesTest, PanelCutOffMidClipGivesBackItsShare) {
    CPanel* a = Panel("A");
    CPanel* b = Panel("B");
    CPanel* c = Panel("C");
    AddPage("None", {}, true);
    AddPage("All", {a, b, c});
    AddPage("Next", {});
    Start();
    ui->ShowPage("All");
    EXPECT_EQ(CPanel::uiAnimation, 3);
    Frame(2);
    a->gameObject()->SetActive(false);  // deactivated mid-clip
    b->SetEnabled(false);               // only the component: its clip still runs
    Destroy(c->gameObject());           // destroyed mid-clip
    Frame();
    // Three clips were running. The deactivated and the destroyed panel have given back theirs,
    // which leaves the one on b, whose disabled component does not stop it.
    EXPECT_EQ(CPanel::uiAnimation, 1);
    EXPECT_FALSE(a->isPlaying());
    Settle();
    EXPECT_EQ(CPanel::uiAnimation, 0);
    ui->ShowPage("Next");
    EXPECT_EQ(ui->GetCurrentPage(), "Next") << "page changes are not blocked for good";
}

TEST_F(PagesTest, ShowingWhileTheHideClipRunsTurnsThePanelBack) {
    CPanel* a = Panel("A");
    AddPage("A", {a}, true);
    Start();
    a->SetVisible(false);
    // Four of the hide clip's 15 frames have run. If that clip still reached its end, it would
    // deactivate the panel after the request to show it.
    Frame(4);
    a->SetVisible(true);
    Settle();
    EXPECT_TRUE(Visible(a)) << "the later request wins";
    EXPECT_NEAR(a->transform()->localPosition.y, 0, 1e-4);
}

TEST_F(PagesTest, BackKeyClicksTheButtonOncePerPress) {
    GameObject* o = scene.CreateGameObject("Close");
    auto* button = o->AddComponent<Button>();
    o->AddComponent<AndroidBackButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // One frame without input comes first, so that the components are running before the key goes
    // down.
    Frame();
    Input::NewFrame();
    // The key event has to fall between NewFrame and the scene step, which Frame() leaves no room
    // for, so these frames are written out.
    Input::OnKey(KeyCode::Escape, true);
    Time::Advance(kFrame);
    scene.Step();
    // No new key event arrives in these frames, so the key counts as held and must not click
    // again.
    for (int i = 0; i < 5; ++i) {  // held down
        Input::NewFrame();
        Time::Advance(kFrame);
        scene.Step();
    }
    EXPECT_EQ(clicks, 1);
    Input::NewFrame();
    // The release has to be seen in a frame of its own before the next key down counts as a second
    // press.
    Input::OnKey(KeyCode::Escape, false);
    Time::Advance(kFrame);
    scene.Step();
    Input::NewFrame();
    Input::OnKey(KeyCode::Escape, true);
    Time::Advance(kFrame);
    scene.Step();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
