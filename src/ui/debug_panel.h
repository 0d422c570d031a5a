// The in-game debug console for developers: named values grouped by category (one line
// per name and category, rewritten in place), the engine's own log lines, the frame rate,
// and a column of developer action buttons the rest of the game registers at start-up.
// Logging and registering actions do nothing while there is no panel, so the game never
// depends on it. F12 opens and closes it on desktop (DebugPanelKey).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class DebugPanel : public engine::Component {
  public:
    struct Message {
        std::string name;
        std::string category;
        std::string text;  // the value shown
        engine::Ref<engine::Text> display;
        engine::Ref<engine::GameObject> line;  // the line's own object, removed by Clear
    };
    struct Category {
        std::string name;
        bool state = false;  // shown
        engine::Ref<engine::Button> button;
    };

    static thread_local engine::SceneLocal<engine::Ref<DebugPanel>> main;
    static thread_local engine::SceneLocal<std::map<std::string, Category>> categories;
    // A line's key, name + "_" + category, compared with the kept keys without being put
    // together: the session logs its values every frame.
    struct MessageKey {
        std::string_view name, category;
    };
    struct KeyOrder {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const { return a < b; }
        bool operator()(const std::string& a, MessageKey b) const { return Compare(a, b) < 0; }
        bool operator()(MessageKey a, const std::string& b) const { return Compare(b, a) > 0; }
        // <0, 0 or >0 as `key` sorts before, with or after name + "_" + category.
        static int Compare(std::string_view key, MessageKey joined);
    };
    // By name + "_" + category.
    static thread_local engine::SceneLocal<std::map<std::string, Message, KeyOrder>> messages;
    static thread_local engine::SceneLocal<std::map<std::string, engine::Ref<engine::Button>>>
        buttons;
    static constexpr const char* delegatesCategory = "Delegates";
    static constexpr engine::Color systemColor{0.4f, 1, 0.6f, 1};
    static constexpr engine::Color warningColor{0.9f, 0.9f, 0.4f, 1};
    static constexpr engine::Color errorColor{1, 0.4f, 0.4f, 1};

    // Authored.
    bool lockOnStart = true;
    // Would toggle ignoreDefLog at creation inside an authoring editor; the game has none,
    // so on every machine it runs on this has no effect.
    bool ignoreDefLogOnStart = true;
    bool hideNewCategories = true;
    bool ignoreDefLog = false;
    bool locked = false;
    std::string lineTemplate;                    // one log line: a text display
    std::string actionButtonTemplate;            // a button with a child text label
    std::string categoryButtonTemplate;          // a button with a child label and a tinted picture
    engine::Ref<engine::GameObject> logContent;  // log lines and action buttons, in order
    engine::Ref<engine::GameObject> categoryContent;
    engine::Ref<engine::GameObject> controlPanel;
    engine::Ref<engine::Button> lockButton, unlockButton, clearButton, deflogButton, showAllButton,
        hideAllButton, closeButton;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::GameObject> unlockPanel;  // stays usable while locked
    float fpsUpdateDelay = 0.5f;

    float fpsTime = 0;
    int32_t FPSCounter = 0;

    // Shows or updates the line `name` in `category` with the value's text form.
    template <typename T>
    static void Log(const std::string& name, const std::string& category, const T& value) {
        LogText(name, category, ToText(value));
    }
    // The same under the category "N/A".
    template <typename T>
    static void Log(const std::string& name, const T& value) {
        LogText(name, "N/A", ToText(value));
    }
    // The same, showing the value's text, a new line and the stack trace.
    template <typename T>
    static void Log(const std::string& name, const std::string& category,
                    const std::string& stacktrace, const T& value) {
        LogText(name, category, ToText(value) + "\n" + stacktrace);
    }
    static void LogText(const std::string& name, const std::string& category,
                        const std::string& text);
    // Adds the action to the action button `name`, making the button when it is new.
    static void AddDelegate(const std::string& name, std::function<void()> action);
    // Removes every log line; category and action buttons stay.
    static void Clear();
    static engine::Color CategoryColor(const std::string& category);
    // The stable 32-bit hash that names engine log lines (FNV-1a of the text).
    static uint32_t HashCode(const std::string& text);

    // One line of the engine's log.
    void HandleLog(const std::string& logString, const std::string& stackTrace,
                   engine::LogType type);

    // The panel controls.
    void Lock();
    void Unlock();
    void ToggleDefaultLog();
    void ShowAll();
    void HideAll();
    void Close();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    template <typename V>
    void Fields(V& v) {
        v("lockOnStart", lockOnStart);
        v("ignoreDefLogOnStart", ignoreDefLogOnStart);
        v("hideNewCategories", hideNewCategories);
        v("ignoreDefLog", ignoreDefLog);
        v("locked", locked);
        v("lineTemplate", lineTemplate);
        v("actionButtonTemplate", actionButtonTemplate);
        v("categoryButtonTemplate", categoryButtonTemplate);
        v("logContent", logContent);
        v("categoryContent", categoryContent);
        v("controlPanel", controlPanel);
        v("lockButton", lockButton);
        v("unlockButton", unlockButton);
        v("clearButton", clearButton);
        v("deflogButton", deflogButton);
        v("showAllButton", showAllButton);
        v("hideAllButton", hideAllButton);
        v("closeButton", closeButton);
        v("group", group);
        v("unlockPanel", unlockPanel);
        v("fpsUpdateDelay", fpsUpdateDelay);
    }
    const char* typeName() const override { return "DebugPanel"; }

  private:
    template <typename T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>)
            return std::string(value);
        else
            return fmt::format("{}", value);
    }
    // Lets the level reach the console (see session/stage.h).
    static void FillStage();
    static Message& RegisterNewMessage(const std::string& name, const std::string& category);
    static void RegisterNewCategory(const std::string& name);
    static void RefreshMessage(Message& message);
    static void SetCategoryState(Category& category, bool state);
    // Shows or hides what belongs to a category (its lines, or the action buttons).
    static void ApplyCategory(const Category& category);
    static void ApplyDelegates();
    static engine::Image* Picture(engine::Button* button);
    // Stacks the rows of logContent from the top and lets the category buttons flow in rows.
    void Arrange();

    int logListener_ = 0;
};

// Opens and closes the debug panel with F12. Sits on an object above the panel that stays
// active, so the panel can be brought back after its close control.
class DebugPanelKey : public engine::Component {
  public:
    engine::Ref<engine::GameObject> panel;
    bool openOnStart = false;

    void Start() override;
    void Update() override;

    template <typename V>
    void Fields(V& v) {
        v("panel", panel);
        v("openOnStart", openOnStart);
    }
    const char* typeName() const override { return "DebugPanelKey"; }
};
