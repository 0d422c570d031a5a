/*
 * Switches the interface between pages by showing and hiding a collected list of panels, then
 * announces the change to listeners, music and time scale. Awake publishes the instance and fills
 * the links through which the stage and the profile reach it; Start collects the panels and opens
 * the default page. The counter CPanel::uiAnimation is the shared gate: while it is above zero,
 * page changes are dropped.
 */
#include "ui/ui_assistant.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "progression/profile_assistant.h"
#include "session/stage.h"
#include "ui/cpanel.h"

DEWDROP_COMPONENT(UIAssistant)

thread_local engine::SceneLocal<engine::Ref<UIAssistant>> UIAssistant::main;
thread_local engine::SceneLocal<UIAssistant::Action> UIAssistant::onScreenResize;
thread_local engine::RunLocal<engine::Event<std::string>> UIAssistant::onShowPage;
thread_local engine::SceneLocal<UIAssistant::Links> UIAssistant::links;

namespace {
engine::Vector2 CurrentScreenSize() {
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}
}  // namespace

void UIAssistant::Awake() {
    main = this;
    screenSize = CurrentScreenSize();
    FillStage();
    // The profile waits for the panels to settle before its first-run flow, and is written
    // to the device on every page change.
    ProfileAssistant::links.panelsAnimating = [] { return CPanel::uiAnimation > 0; };
    // The event outlives the scene, so the listener's id is kept for OnDestroy to remove it. The
    // profile is looked up at each call, not captured.
    saveListener_ = onShowPage.AddListener([](const std::string& page) {
        if (ProfileAssistant::main) ProfileAssistant::main->TryToSaveProfile(page);
    });
}

// The level asks for its pages and waits for the panels through the stage. The links reach
// this scene's page machine through `main`, so they are safe to keep after it is gone.
void UIAssistant::FillStage() {
    Stage::links.showPage = [](const std::string& page) {
        if (main) main->ShowPage(page);
    };
    Stage::links.currentPage = []() -> std::string { return main ? main->currentPage : ""; };
    Stage::links.hasPage = [](const std::string& page) { return main && main->GetPage(page); };
    Stage::links.busy = [] { return CPanel::uiAnimation > 0; };
    // Adds to the same counter the panel clips use, so a hold of +1 blocks page changes until a
    // matching -1.
    Stage::links.hold = [](int delta) { CPanel::uiAnimation += delta; };
}

void UIAssistant::OnDestroy() {
    onShowPage.RemoveListener(saveListener_);
    // If another instance has taken over main, the link now serves that one and must stay.
    if (main.get() == this) {
        ProfileAssistant::links.panelsAnimating = nullptr;
    }
}

void UIAssistant::Start() {
    // Must come before the first ShowPage, which would otherwise walk an empty panel list and show
    // nothing.
    ArraysConvertation();
    if (const Page* page = GetDefaultPage()) ShowPage(*page, true);
}

void UIAssistant::Update() {
    engine::Vector2 now = CurrentScreenSize();
    if (now == screenSize) return;
    // Stored before the event, so listeners reading screenSize get the new size and the next frame
    // doesn't fire again.
    screenSize = now;
    onScreenResize.Invoke();
}

void UIAssistant::ArraysConvertation() {
    panels.clear();
    auto collect = [this](engine::GameObject* root) {
        if (!root) return;
        for (CPanel* panel : root->GetComponentsInChildren<CPanel>(true))
            panels.emplace_back(panel);
    };
    collect(gameObject());
    for (const auto& module : UImodules)
        collect(module.get());
}

const Page* UIAssistant::GetPage(const std::string& page_name) const {
    for (const Page& page : pages)
        if (page.name == page_name) return &page;
    return nullptr;
}

const Page* UIAssistant::GetDefaultPage() const {
    for (const Page& page : pages)
        if (page.default_page) return &page;
    return nullptr;
}

CPanel* UIAssistant::GetPanel(const std::string& panel_name) const {
    for (const auto& panel : panels)
        if (panel && panel->gameObject()->name == panel_name) return panel.get();
    return nullptr;
}

void UIAssistant::ShowPage(const std::string& page_name, bool immediate) {
    if (const Page* page = GetPage(page_name)) ShowPage(*page, immediate);
}

void UIAssistant::ShowPage(const Page& shown, bool immediate) {
    // Dropped, not queued: callers that must not lose a change wait for the panels first.
    if (CPanel::uiAnimation > 0) return;
    // Besides saving work, this keeps previousPage from being overwritten with the current page,
    // which would leave ShowPreviousPage nowhere to go.
    if (shown.name == currentPage) return;
    // A listener may change the page list; work on a copy of this one.
    const Page page = shown;
    // Both names change before any panel or listener runs, so they already see the new page: going
    // from "Map" to "Store" leaves previousPage "Map" and currentPage "Store".
    previousPage = currentPage;
    currentPage = page.name;
    // Iterating over a copy keeps the loop valid if a panel's reaction collects the list again.
    std::vector<engine::Ref<CPanel>> list = panels;
    for (const auto& panel : list) {
        if (!panel) continue;
        // A panel the page neither shows nor ignores is hidden unless frozen. Freezing only
        // prevents hiding; a page that lists a frozen panel still shows it.
        if (page.Shows(panel))
            panel->SetVisible(true, immediate);
        else if (!page.Ignores(panel) && !panel->freez)
            panel->SetVisible(false, immediate);
    }
    onShowPage.Invoke(page.name);
    Stage::onPageShown.Invoke(page.name);
    // A soundtrack of "-" leaves the music alone. A track already playing isn't requested again,
    // so pages sharing one don't restart it.
    if (page.soundtrack != "-" && links.playMusic) {
        std::string playing = links.currentTrack ? links.currentTrack() : std::string();
        if (page.soundtrack != playing) links.playMusic(page.soundtrack);
    }
    // A page that doesn't set a time scale inherits the one left by the page before.
    if (page.setTimeScale) engine::Time::timeScale = page.timeScale;
}

void UIAssistant::SetPanelVisible(const std::string& panel_name, bool visible, bool immediate) {
    if (CPanel* panel = GetPanel(panel_name)) panel->SetVisible(visible, immediate);
}

void UIAssistant::FreezPanel(const std::string& panel_name, bool value) {
    if (CPanel* panel = GetPanel(panel_name)) panel->freez = value;
}

// Hides frozen panels too and doesn't wait for running clips. currentPage is kept, so asking for
// that same page afterwards is ignored.
void UIAssistant::HideAll() {
    std::vector<engine::Ref<CPanel>> list = panels;
    for (const auto& panel : list)
        if (panel) panel->SetVisible(false, false);
}
