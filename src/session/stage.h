// What the level asks of the interface around the board: show a page, the page shown now,
// whether a page exists, whether the interface is still moving (a panel clip runs), holding
// it still for a while, a line or an action in the developers' console, and the news that a
// page was shown. The interface fills the links in when its scene loads (the page machine,
// the debug console); with nothing filled in - a bare board in a test - every request does
// nothing and every question answers as an interface at rest would: no page, nothing moving.
//
// The rules folders reach the interface only through here and through the level events
// (`session_events.h`), so they never include an interface header.
#pragma once

#include <functional>
#include <string>

#include "engine/scene_state.h"
#include "engine/ui/ui_event.h"

class Stage {
  public:
    struct Links {
        std::function<void(const std::string& page)> showPage;
        std::function<std::string()> currentPage;
        std::function<bool(const std::string& page)> hasPage;
        // True while a panel clip runs; page changes are refused until it settles.
        std::function<bool()> busy;
        // +1 holds the interface busy (no page change goes through), -1 lets it go again.
        std::function<void(int delta)> hold;
        std::function<void(const std::string& name, const std::string& category,
                           const std::string& value)>
            debugLog;
        std::function<void(const std::string& name, std::function<void()> action)> debugAction;
    };
    // Filled in by the interface of this thread's scene.
    static thread_local engine::SceneLocal<Links> links;
    // A page was shown (its name). Objects of the level that last until the next page change
    // listen here; the interface raises it after its own page listeners.
    static thread_local engine::SceneLocal<engine::Event<std::string>> onPageShown;

    static void ShowPage(const std::string& page) {
        if (links.showPage) links.showPage(page);
    }
    static std::string CurrentPage() { return links.currentPage ? links.currentPage() : ""; }
    static bool HasPage(const std::string& page) { return links.hasPage && links.hasPage(page); }
    static bool Busy() { return links.busy && links.busy(); }
    static void Hold() {
        if (links.hold) links.hold(1);
    }
    static void Release() {
        if (links.hold) links.hold(-1);
    }
    static void DebugLog(const std::string& name, const std::string& category,
                         const std::string& value) {
        if (links.debugLog) links.debugLog(name, category, value);
    }
    static void DebugAction(const std::string& name, std::function<void()> action) {
        if (links.debugAction) links.debugAction(name, std::move(action));
    }
};
