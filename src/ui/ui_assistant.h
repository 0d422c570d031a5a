// The page machine of the game's interface: owns the pages and panels, shows one page at a
// time (showing its panels, hiding the others), remembers the page before, and tells the
// rest of the game when a page was shown or the screen changed size. While any panel clip
// runs, page changes are refused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/ui/ui_event.h"
#include "ui/page.h"

class CPanel;

class UIAssistant : public engine::Component {
  public:
    // A notification without arguments; any number of listeners.
    using Action = engine::Event<>;

    // Reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<UIAssistant>> main;
    // The screen changed size (or a part of the game asks for a relayout).
    static thread_local engine::SceneLocal<Action> onScreenResize;
    // A page was shown; the argument is its name. The profile is written on it. Its
    // listeners may watch from outside the scene (tests), so they last the run.
    static thread_local engine::RunLocal<engine::Event<std::string>> onShowPage;

    // Where pages reach the music, which lives elsewhere. Each does nothing while empty.
    struct Links {
        std::function<std::string()> currentTrack;          // the track last asked for
        std::function<void(const std::string&)> playMusic;  // fades to that track
    };
    static thread_local engine::SceneLocal<Links> links;

    // Authored.
    std::vector<engine::Ref<engine::GameObject>> UImodules;  // more roots whose panels belong here
    std::vector<Page> pages;

    engine::Vector2 screenSize;               // pixels, as last seen
    std::vector<engine::Ref<CPanel>> panels;  // collected on the first frame
    std::string currentPage;                  // "" until the default page is shown
    std::string previousPage;

    // Shows the first page of that name; nothing when there is none.
    void ShowPage(const std::string& page_name) { ShowPage(page_name, false); }
    void ShowPage(const std::string& page_name, bool immediate);
    void ShowPage(const Page& page, bool immediate);
    void ShowPreviousPage() { ShowPage(previousPage); }
    const std::string& GetCurrentPage() const { return currentPage; }
    // Shows or hides the first panel with that object name, when there is one.
    void SetPanelVisible(const std::string& panel_name, bool visible, bool immediate = false);
    void FreezPanel(const std::string& panel_name, bool value);
    void HideAll();
    // The first page marked default_page, or null.
    const Page* GetDefaultPage() const;
    const Page* GetPage(const std::string& page_name) const;
    CPanel* GetPanel(const std::string& panel_name) const;
    // Collects every panel under this object and under each UI module, inactive ones too.
    void ArraysConvertation();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    UIAssistant() = default;
    UIAssistant(const UIAssistant& o) : Component(o), UImodules(o.UImodules), pages(o.pages) {}

    template <typename V>
    void Fields(V& v) {
        v("UImodules", UImodules);
        v("pages", pages);
    }
    const char* typeName() const override { return "UIAssistant"; }

  private:
    // Lets the level reach the pages (see session/stage.h).
    static void FillStage();

    int saveListener_ = 0;
};
