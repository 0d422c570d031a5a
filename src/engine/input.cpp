/*
 * Turns raw mouse, touch, key and resize events into the state that game code reads during a
 * frame. The event calls change one thread-local record and the getters read it. NewFrame clears
 * what holds for a single frame and moves touches to their next phase, so it has to run before the
 * events of a new frame are fed. Touches are kept twice: as fingers with their bookkeeping, and as
 * a plain list for readers that is rebuilt whenever the fingers change.
 */
#include "engine/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>

namespace engine {

namespace {
constexpr int kButtons = 3;

struct FingerState {
    Touch touch;
    bool endPending = false;  // lifted in the frame it went down
    // Remembers how a pending end came about, so that NewFrame can choose between Canceled and
    // Ended.
    bool canceled = false;
};

// Per thread, like the clock: headless runs on several threads each have their own.
struct InputState {
    // held lasts from press to release; down and up last only until the next NewFrame.
    std::array<bool, kButtons> held{}, down{}, up{};
    Vector2 mouse;
    bool mousePresent = false;
    Vector2 wheel;
    std::vector<FingerState> fingers;
    std::vector<Touch> touchList;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
    bool anyDown = false;
    bool resized = false;
    bool events = false;
    int width = 540, height = 960;
};
thread_local InputState g;

// The code must be below Count, which is the size of the key arrays.
size_t Key(KeyCode k) {
    return static_cast<size_t>(k);
}
bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

void RebuildTouchList() {
    g.touchList.clear();
    for (auto& f : g.fingers)
        g.touchList.push_back(f.touch);
}

// The pointer leads into g.fingers, so it is good only until a finger is added or removed there.
// Null for an unknown id.
FingerState* FindFinger(int id) {
    for (auto& f : g.fingers)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}
}  // namespace

int Screen::width() {
    return g.width;
}
int Screen::height() {
    return g.height;
}
// Raises a zero or negative side to 1. Unlike OnResize, it does not set the resized flag.
void Screen::SetSize(int width, int height) {
    g.width = std::max(1, width);
    g.height = std::max(1, height);
}

bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && g.down[b];
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && g.held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && g.up[b];
}
Vector3 Input::mousePosition() {
    return {g.mouse.x, g.mouse.y, 0};
}
Vector2 Input::mouseScrollDelta() {
    return g.wheel;
}
bool Input::mousePresent() {
    return g.mousePresent;
}

int Input::touchCount() {
    return static_cast<int>(g.touchList.size());
}
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return {};
    return g.touchList[index];
}
// This is the live list, not a copy: the next touch event or NewFrame rebuilds it.
const std::vector<Touch>& Input::touches() {
    return g.touchList;
}

bool Input::GetKeyDown(KeyCode k) {
    return g.keyDown[Key(k)];
}
bool Input::GetKey(KeyCode k) {
    return g.keyHeld[Key(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return g.keyUp[Key(k)];
}
bool Input::anyKeyDown() {
    return g.anyDown;
}

KeyCode Input::KeyFromName(const std::string& name) {
    // Must keep the order in which KeyCode begins, since the index is cast straight to the code.
    static const char* const named[] = {"None", "Escape",    "Return",     "Space",   "Backspace",
                                        "Tab",  "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};
    for (size_t i = 0; i < std::size(named); ++i)
        if (name == named[i]) return static_cast<KeyCode>(i);
    // "F5" gives F1 + 4. Plain "F" is too short for this test and goes on to the letters; "F13" is
    // out of range and ends as None.
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
    // rfind at position 0 is a "starts with" test; "Alpha7" gives Alpha0 + 7.
    if (name.size() == 6 && name.rfind("Alpha", 0) == 0 &&
        std::isdigit(static_cast<unsigned char>(name[5])))
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    return KeyCode::None;
}
bool Input::screenResized() {
    return g.resized;
}
bool Input::hadEvents() {
    return g.events;
}

void Input::NewFrame() {
    g.down.fill(false);
    g.up.fill(false);
    g.keyDown.fill(false);
    g.keyUp.fill(false);
    g.wheel = {};
    g.anyDown = false;
    g.resized = false;
    g.events = false;
    // These touches have been shown as ended already. Erasing comes before the loop below, which
    // marks the pending ends, so that those stay for the coming frame.
    std::erase_if(g.fingers, [](const FingerState& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (auto& f : g.fingers) {
        f.touch.deltaPosition = {};
        if (f.endPending) {
            f.touch.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.endPending = false;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    RebuildTouchList();
}

void Input::OnMouseMove(Vector2 position) {
    g.mouse = position;
    g.mousePresent = true;
    g.events = true;
}

void Input::OnMouseButton(int button, bool down, Vector2 position) {
    // The position counts even when the button is outside 0 to 2 and the rest is skipped.
    OnMouseMove(position);
    if (!ValidButton(button)) return;
    if (down) {
        g.down[button] = true;
        g.held[button] = true;
        g.anyDown = true;
    } else if (g.held[button]) {
        // Reached only for a held button, so a stray release reports nothing.
        g.up[button] = true;
        g.held[button] = false;
    }
}

void Input::OnMouseWheel(Vector2 delta) {
    // Several wheel events in one frame add up.
    g.wheel += delta;
    g.events = true;
}

void Input::OnTouchDown(int id, Vector2 position) {
    g.events = true;
    // A finger going down again under an id still in the list replaces the old touch, which keeps
    // ids unique for FindFinger.
    std::erase_if(g.fingers, [id](const FingerState& f) { return f.touch.fingerId == id; });
    FingerState f;
    f.touch.fingerId = id;
    f.touch.position = position;
    f.touch.phase = TouchPhase::Began;
    g.fingers.push_back(f);
    RebuildTouchList();
}

void Input::OnTouchMove(int id, Vector2 position) {
    FingerState* f = FindFinger(id);
    // Once lifted with its end pending, a finger takes no more moves.
    if (!f || f->endPending) return;
    g.events = true;
    // Summed over the frame: moves from 10 to 13 to 18 give a delta of 8.
    f->touch.deltaPosition += position - f->touch.position;
    f->touch.position = position;
    // Began is left alone, so a finger that lands and moves in one frame still shows as a new
    // press.
    if (f->touch.phase == TouchPhase::Stationary) f->touch.phase = TouchPhase::Moved;
    RebuildTouchList();
}

void Input::OnTouchUp(int id, Vector2 position, bool canceled) {
    FingerState* f = FindFinger(id);
    if (!f) return;
    g.events = true;
    f->touch.deltaPosition += position - f->touch.position;
    f->touch.position = position;
    // Ending at once would overwrite Began before game code could read it.
    if (f->touch.phase == TouchPhase::Began) {
        f->endPending = true;
        f->canceled = canceled;
    } else {
        f->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    RebuildTouchList();
}

void Input::OnKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    g.events = true;
    size_t k = Key(key);
    if (down) {
        // Repeated downs of a held key do not count as new presses.
        if (!g.keyHeld[k]) {
            g.keyDown[k] = true;
            g.anyDown = true;
        }
        g.keyHeld[k] = true;
    } else if (g.keyHeld[k]) {
        g.keyHeld[k] = false;
        g.keyUp[k] = true;
    }
}

void Input::OnResize(int width, int height) {
    // A report of the same size sets no flags.
    if (width == g.width && height == g.height) return;
    Screen::SetSize(width, height);
    g.resized = true;
    g.events = true;
}

void Input::Reset() {
    // The screen size shares the record with the input but must survive its clearing.
    int w = g.width, h = g.height;
    g = InputState{};
    g.width = w;
    g.height = h;
}

}  // namespace engine
