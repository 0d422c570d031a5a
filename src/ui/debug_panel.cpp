/*
 * Keeps an on-screen console in step with three class-wide maps: categories, messages and action
 * buttons. A logged value goes through LogText, which finds or makes its message, and making one
 * also makes the category if it is new; the category's state then decides whether the row is
 * active. Awake empties the maps before it wires the controls, the engine's log and the links of
 * the profile and the stage, all of which lead back to the static methods here. Locking is a
 * second gate laid over the action buttons, and LateUpdate places whatever rows are active.
 */
#include "ui/debug_panel.h"

#include <algorithm>
#include <vector>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progression/profile_assistant.h"
#include "session/stage.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;

DEWDROP_COMPONENT(DebugPanel)
DEWDROP_COMPONENT(DebugPanelKey)

thread_local engine::SceneLocal<Ref<DebugPanel>> DebugPanel::main;
thread_local engine::SceneLocal<std::map<std::string, DebugPanel::Category>> DebugPanel::categories;
thread_local engine::SceneLocal<std::map<std::string, DebugPanel::Message, DebugPanel::KeyOrder>>
    DebugPanel::messages;
thread_local engine::SceneLocal<std::map<std::string, Ref<engine::Button>>> DebugPanel::buttons;

namespace {
constexpr float kShownAlpha = 1.0f;
// A category button stays on screen while its lines are hidden, dimmed to half so that the state
// can be read from it.
constexpr float kHiddenAlpha = 0.5f;
constexpr Color kIgnoringColor{0.45f, 0.85f, 0.45f, 1};  // default-log button: engine lines ignored
constexpr float kRowGap = 4;
constexpr float kCategoryGap = 6;

// Set while a log line is being shown: making its line may itself log (a missing
// template), which must not come back here.
thread_local bool g_inHandleLog = false;

// Gives null when the parent is missing or the template yields no object. Callers still store
// their record in that case, just without a row, so each use of a row is guarded.
GameObject* MakeRow(const std::string& key, GameObject* parent) {
    if (!parent) return nullptr;
    GameObject* row = engine::Templates::Instantiate(key, parent->transform());
    if (!row) return nullptr;
    // Arrange stacks children in sibling order, so the last sibling is the bottom row.
    row->transform()->SetAsLastSibling();
    row->transform()->localScale = engine::Vector3::one();
    return row;
}

void SetActive(GameObject* object, bool value) {
    if (object) object->SetActive(value);
}

void SetLabel(GameObject* row, const std::string& text) {
    if (!row) return;
    if (auto* label = row->GetComponentInChildren<engine::Text>(true)) label->text = text;
}
}  // namespace

// --- class-wide logging -------------------------------------------------------------------

Color DebugPanel::CategoryColor(const std::string& category) {
    // The match is exact and case-sensitive; other categories, such as "Log" or "N/A", come out
    // white.
    if (category == "System") return systemColor;
    if (category == "Warning") return warningColor;
    if (category == "Error") return errorColor;
    return Color::white();
}

uint32_t DebugPanel::HashCode(const std::string& text) {
    uint32_t hash = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would change
    // the hash between platforms. The multiplication wraps at 32 bits, and an empty text gives
    // back the starting value.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

namespace {
// Compares the front of `key` with `part` as strings compare; on a tie that leaves `key`
// at least as long, drops the part from its front and gives 0.
int ComparePart(std::string_view& key, std::string_view part) {
    // With key "FPS_System" and part "FPS" the first three characters tie and the key becomes
    // "_System", ready for the next part. With key "FP" the two characters tie but the key is
    // shorter, so it sorts before.
    size_t n = std::min(key.size(), part.size());
    if (int c = std::char_traits<char>::compare(key.data(), part.data(), n)) return c;
    if (key.size() < part.size()) return -1;
    key.remove_prefix(n);
    return 0;
}
}  // namespace

// This order must agree with the plain string order that KeyOrder uses between two stored keys, or
// a lookup by MessageKey would walk the map wrongly and miss lines that exist.
int DebugPanel::KeyOrder::Compare(std::string_view key, MessageKey joined) {
    // The same order as comparing `key` with the joined text as one string.
    if (int c = ComparePart(key, joined.name)) return c;
    if (int c = ComparePart(key, "_")) return c;
    if (int c = ComparePart(key, joined.category)) return c;
    // Text left over means the key is longer than the joined text: "FPS_System2" against FPS and
    // System leaves "2" and sorts after.
    return key.empty() ? 0 : 1;
}

void DebugPanel::LogText(const std::string& name, const std::string& category,
                         const std::string& text) {
    // With no panel the value is dropped, not queued; a panel made later shows only what is logged
    // after it.
    if (!main) return;
    auto found = messages.find(MessageKey{name, category});
    // The session and the profile log their state every frame; a line that already shows
    // the value is left alone. Its visibility needs no refresh: ApplyCategory keeps the
    // lines of a category in step with its button.
    if (found != messages.end() && found->second.text == text) return;
    // A first value makes its line even when it is empty, because the comparison above applies
    // only to a message that was found.
    Message& message = found != messages.end() ? found->second : RegisterNewMessage(name, category);
    message.text = text;
    RefreshMessage(message);
}

// The message is stored even if no row could be made, so later values for the same name find it
// and do not try the template again.
DebugPanel::Message& DebugPanel::RegisterNewMessage(const std::string& name,
                                                    const std::string& category) {
    Message message{name, category, "", nullptr, nullptr};
    if (GameObject* line = MakeRow(main->lineTemplate, main->logContent.get())) {
        message.line = line;
        message.display = line->GetComponentInChildren<engine::Text>(true);
        if (message.display) message.display->color = CategoryColor(category);
    }
    // The category has to exist before LogText refreshes the message, since RefreshMessage treats
    // an unknown category as hidden.
    RegisterNewCategory(category);
    // Map elements stay in place when others are inserted, so the caller can go on writing through
    // this reference.
    return messages[name + "_" + category] = std::move(message);
}

// Writes "FPS: 60" for name "FPS" and text "60", then sets the row's visibility from its category.
// A message without a display keeps its text but has nothing to draw.
void DebugPanel::RefreshMessage(Message& message) {
    if (!message.display) return;
    message.display->text = message.name + ": " + message.text;
    auto category = categories.find(message.category);
    bool shown = category != categories.end() && category->second.state;
    SetActive(message.line.get(), shown);
}

void DebugPanel::RegisterNewCategory(const std::string& name) {
    if (!main || categories.count(name)) return;
    // The first state is the opposite of `hideNewCategories`, so with the default setting a new
    // category starts hidden until its button or the show-all control is used.
    Category category{name, !main->hideNewCategories, nullptr};
    if (GameObject* row = MakeRow(main->categoryButtonTemplate, main->categoryContent.get())) {
        SetLabel(row, name);
        category.button = row->GetComponentInChildren<engine::Button>(true);
    }
    Category& stored = categories[name] = std::move(category);
    // The state is already stored; this call is needed to tint the new button to match it.
    SetCategoryState(stored, stored.state);
    // The listener captures the name and looks the category up on each click. A captured reference
    // would dangle once Awake or OnDestroy empties the map, whereas a failed lookup just does
    // nothing.
    if (stored.button)
        stored.button->onClick.AddListener([name] {
            auto it = categories.find(name);
            if (it == categories.end()) return;
            SetCategoryState(it->second, !it->second.state);
            ApplyCategory(it->second);
        });
}

// Prefers the graphic the button itself targets and falls back to an image found on or under its
// object when that graphic is absent or not an Image.
engine::Image* DebugPanel::Picture(engine::Button* button) {
    if (!button) return nullptr;
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.get())) return image;
    return button->gameObject()->GetComponentInChildren<engine::Image>(true);
}

// Records the state and tints the button but leaves the rows alone; callers that change an
// existing category follow it with ApplyCategory. A hidden "Error" button, for example, gets the
// error colour at alpha 0.5.
void DebugPanel::SetCategoryState(Category& category, bool state) {
    category.state = state;
    if (engine::Image* picture = Picture(category.button.get())) {
        Color c = CategoryColor(category.name);
        c.a = state ? kShownAlpha : kHiddenAlpha;
        picture->color = c;
    }
}

void DebugPanel::ApplyCategory(const Category& category) {
    // The action buttons live in their own map and have no messages, so this category is handled
    // apart from the rest.
    if (category.name == delegatesCategory) {
        // Action buttons stay hidden while the panel is locked.
        const bool shown = category.state && !(main && main->locked);
        for (auto& [name, button] : buttons)
            if (button) button->gameObject()->SetActive(shown);
        return;
    }
    // Keys begin with the name, not the category, so the lines of one category are scattered
    // through the map and all of it is scanned.
    for (auto& [key, message] : messages)
        if (message.category == category.name) SetActive(message.line.get(), category.state);
}

void DebugPanel::ApplyDelegates() {
    // The category appears with the first registered action; before that there are no buttons to
    // update.
    auto it = categories.find(delegatesCategory);
    if (it != categories.end()) ApplyCategory(it->second);
}

void DebugPanel::AddDelegate(const std::string& name, std::function<void()> action) {
    if (!main) return;
    auto found = buttons.find(name);
    // A known name keeps its button and gains one more listener, so one click runs all actions
    // registered under it. An entry whose button is null is built again.
    if (found == buttons.end() || !found->second) {
        Ref<engine::Button> button;
        if (GameObject* row = MakeRow(main->actionButtonTemplate, main->logContent.get())) {
            SetLabel(row, name);
            button = row->GetComponentInChildren<engine::Button>(true);
        }
        RegisterNewCategory(delegatesCategory);
        found = buttons.insert_or_assign(name, button).first;
        // A new button must pass both gates, an unlocked panel and a shown category. ApplyCategory
        // tests the same two for existing buttons.
        if (button)
            button->gameObject()->SetActive(!main->locked && categories[delegatesCategory].state);
    }
    // An empty action adds no listener, though the button itself has been made by now.
    if (found->second && action) found->second->onClick.AddListener(std::move(action));
}

void DebugPanel::Clear() {
    for (auto& [key, message] : messages)
        if (message.line) engine::Destroy(message.line.get());
    // Forgetting the records along with the rows makes the next log of a name build a new row,
    // even when its value has not changed.
    messages.clear();
}

// --- the engine's log ---------------------------------------------------------------------

void DebugPanel::HandleLog(const std::string& logString, const std::string& stackTrace,
                           engine::LogType type) {
    if (ignoreDefLog || g_inHandleLog) return;
    g_inHandleLog = true;
    // Equal lines hash to the same name and so share one row instead of filling the console. The
    // listener set in Awake passes an empty stack trace, which leaves the name resting on the text
    // alone.
    const std::string name = std::to_string(HashCode(stackTrace + logString));
    switch (type) {
        case engine::LogType::Error:
            Log(name, "Error", stackTrace, logString);
            break;
        case engine::LogType::Warning:
            Log(name, "Warning", stackTrace, logString);
            break;
        case engine::LogType::Log:
            Log(name, "Log", logString);
            break;
    }
    // Each case breaks instead of returning so that this reset is reached; a flag left set would
    // silence engine lines on this thread.
    g_inHandleLog = false;
}

// --- the panel ----------------------------------------------------------------------------

void DebugPanel::Awake() {
    // The lists belong to the one panel: a panel of an earlier scene leaves none behind.
    categories.clear();
    messages.clear();
    buttons.clear();
    // Must be set before anything can log or register an action, since LogText and AddDelegate
    // return at once without it.
    main = this;
    SetActive(group ? group->gameObject() : nullptr, true);
    SetActive(unlockPanel.get(), true);

    // The handlers below may be called after the panel is destroyed, so they hold this reference
    // and test it before use.
    Ref<DebugPanel> self = this;
    auto wire = [&](const Ref<engine::Button>& button,
                    const std::function<void(DebugPanel&)>& control) {
        if (button)
            button->onClick.AddListener([self, control] {
                if (self) control(*self);
            });
    };
    wire(lockButton, &DebugPanel::Lock);
    wire(unlockButton, &DebugPanel::Unlock);
    wire(clearButton, [](DebugPanel&) { Clear(); });
    wire(deflogButton, &DebugPanel::ToggleDefaultLog);
    wire(showAllButton, &DebugPanel::ShowAll);
    wire(hideAllButton, &DebugPanel::HideAll);
    wire(closeButton, &DebugPanel::Close);

    if (engine::Image* picture = Picture(deflogButton.get()))
        picture->color = ignoreDefLog ? kIgnoringColor : Color::white();
    // Unlocked from the start, the unlock control activated above has no use and goes.
    if (lockOnStart)
        Lock();
    else
        Unlock();

    // The returned number is what OnDestroy needs to take the listener off again.
    logListener_ = engine::Log::AddListener([self](engine::LogType type, const std::string& text) {
        if (self) self->HandleLog(text, "", type);
    });

    FillStage();
    // The rest of the game reaches the console through the profile's links.
    ProfileAssistant::links.debugLog = [](const std::string& name, const std::string& category,
                                          const std::string& value) { Log(name, category, value); };
    ProfileAssistant::links.addDebugAction = [](const std::string& name,
                                                std::function<void()> action) {
        AddDelegate(name, std::move(action));
    };
}

// The level's lines and actions reach the console through the stage; like the calls they
// make, they do nothing once the panel is gone.
void DebugPanel::FillStage() {
    Stage::links.debugLog = [](const std::string& name, const std::string& category,
                               const std::string& value) { LogText(name, category, value); };
    Stage::links.debugAction = [](const std::string& name, std::function<void()> action) {
        AddDelegate(name, std::move(action));
    };
}

void DebugPanel::OnDestroy() {
    engine::Log::RemoveListener(logListener_);
    // A newer panel may have taken over `main` and the maps by now. Clearing them here would wipe
    // its content, so an older panel removes only its own log listener.
    if (main.get() != this) return;
    categories.clear();
    messages.clear();
    buttons.clear();
}

void DebugPanel::Update() {
    ++FPSCounter;
    const float now = engine::Time::unscaledTime;
    // Unscaled time keeps the reading going while the game is paused.
    if (now <= fpsTime + fpsUpdateDelay) return;
    // The rate is the mean over the whole interval: 31 frames in 0.51 seconds give 60.8, shown as
    // 61.
    Log("FPS", "System", engine::Mathf::RoundToInt(FPSCounter / (now - fpsTime)));
    fpsTime = now;
    FPSCounter = 0;
}

// Layout is redone from scratch each time, so code that shows, hides or lengthens a row does not
// have to report it.
void DebugPanel::LateUpdate() {
    Arrange();
}

// Category states are not touched, which lets Unlock bring back exactly the buttons that were
// shown. Log lines stay visible at half strength, and with raycasts off, clicks pass through to
// what lies beneath.
void DebugPanel::Lock() {
    locked = true;
    SetActive(controlPanel.get(), false);
    SetActive(categoryContent.get(), false);
    SetActive(unlockPanel.get(), true);
    if (group) {
        group->alpha = 0.5f;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    for (auto& [name, button] : buttons)
        if (button) button->gameObject()->SetActive(false);
}

void DebugPanel::Unlock() {
    locked = false;
    SetActive(controlPanel.get(), true);
    SetActive(categoryContent.get(), true);
    SetActive(unlockPanel.get(), false);
    if (group) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    // Needs `locked` to be false already, because ApplyCategory reads it. Buttons return only if
    // their category is shown.
    ApplyDelegates();
}

// Affects engine lines that arrive from now on; those already listed stay.
void DebugPanel::ToggleDefaultLog() {
    ignoreDefLog = !ignoreDefLog;
    if (engine::Image* picture = Picture(deflogButton.get()))
        picture->color = ignoreDefLog ? kIgnoringColor : Color::white();
}

// Show all and hide all apply at once to the lines and action buttons, as a click on one
// category button does: a developer who asks to see everything expects to see it now.
void DebugPanel::ShowAll() {
    for (auto& [name, category] : categories) {
        // The state goes first because ApplyCategory reads it to set the rows.
        SetCategoryState(category, true);
        ApplyCategory(category);
    }
}

void DebugPanel::HideAll() {
    for (auto& [name, category] : categories) {
        SetCategoryState(category, false);
        ApplyCategory(category);
    }
}

void DebugPanel::Close() {
    // The maps and `main` are left as they are, so the content is still there when the object is
    // activated again.
    gameObject()->SetActive(false);
}

void DebugPanel::Arrange() {
    if (GameObject* content = logContent.get()) {
        float y = 0;
        for (engine::Transform* child : content->transform()->children()) {
            GameObject* row = child->gameObject();
            auto* rt = row->GetComponent<engine::RectTransform>();
            // Inactive rows are skipped and leave no gap.
            if (!rt || !row->activeSelf()) continue;
            // The height only grows: text with more lines enlarges its row, and shorter text later
            // does not shrink it.
            if (auto* text = row->GetComponent<engine::Text>())
                rt->sizeDelta.y = std::max(rt->sizeDelta.y, text->preferredHeight());
            rt->anchorMin = {0, 1};
            rt->anchorMax = {1, 1};
            rt->pivot = {0.5f, 1};
            // Rows hang from the top edge, so offsets are negative. Heights 20 and 30 put the
            // first rows at 0 and -24 and the next at -58.
            rt->anchoredPosition = {0, -y};
            y += rt->sizeDelta.y + kRowGap;
        }
    }
    if (GameObject* content = categoryContent.get()) {
        auto* area = content->GetComponent<engine::RectTransform>();
        const float width = area ? area->rect().width : 0;
        float x = 0, y = 0, rowHeight = 0;
        for (engine::Transform* child : content->transform()->children()) {
            auto* rt = child->gameObject()->GetComponent<engine::RectTransform>();
            if (!rt || !child->gameObject()->activeSelf()) continue;
            // In a width of 200, buttons 90 wide start at 0 and 96; the third would end at 282 and
            // moves to the next row. Testing x > 0 lets a button wider than the area keep its row
            // instead of leaving an empty one above it.
            if (x > 0 && x + rt->sizeDelta.x > width) {
                x = 0;
                y += rowHeight + kCategoryGap;
                rowHeight = 0;
            }
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0, 1};
            rt->anchoredPosition = {x, -y};
            x += rt->sizeDelta.x + kCategoryGap;
            // The tallest button of a row sets how far down the next row begins.
            rowHeight = std::max(rowHeight, rt->sizeDelta.y);
        }
    }
}

// --- F12 ----------------------------------------------------------------------------------

void DebugPanelKey::Start() {
    // Setting `openOnStart` does not open the panel; it leaves the panel in the state it was
    // authored in.
    if (!openOnStart) SetActive(panel.get(), false);
}

void DebugPanelKey::Update() {
    if (!panel || !engine::Input::GetKeyDown(engine::KeyCode::F12)) return;
    panel->SetActive(!panel->activeSelf());
}
