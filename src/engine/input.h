// What the player does with the mouse, fingers and keys, as the game sees it in one frame,
// and the size of the screen. The backend (a window or a headless input script) feeds the
// raw events; game code only reads.
//
// Screen points are pixels from the bottom-left corner of the screen, y growing upwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // the back key
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,  // opens the debug panel
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Screen {
  public:
    static int width();
    static int height();
    // Set by the backend when the window is made or resized.
    static void SetSize(int width, int height);
};

class Input {
  public:
    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButton(int button);      // is held
    static bool GetMouseButtonUp(int button);    // came up in this frame
    static Vector3 mousePosition();              // screen pixels, z = 0
    static Vector2 mouseScrollDelta();           // wheel steps in this frame, y up
    static bool mousePresent();                  // a mouse has reported a position

    static int touchCount();
    // Touches in the order the fingers went down; an index past the end gives an empty touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button went down in this frame.
    static bool anyKeyDown();
    // The key named as in KeyCode ("Escape", "F12", "A", "Alpha1"); None when unknown.
    static KeyCode KeyFromName(const std::string& name);

    // True when the screen size changed since the previous frame.
    static bool screenResized();

    // --- Backend side ---------------------------------------------------------------
    // Starts a frame: forgets the "this frame" flags, moves touches on from Began/Ended.
    static void NewFrame();
    static void OnMouseMove(Vector2 position);
    static void OnMouseButton(int button, bool down, Vector2 position);
    static void OnMouseWheel(Vector2 delta);
    // Press, move or release of one finger. A finger that went down and up within one
    // frame shows as Began in this frame and Ended in the next, so no press is lost.
    static void OnTouchDown(int fingerId, Vector2 position);
    static void OnTouchMove(int fingerId, Vector2 position);
    static void OnTouchUp(int fingerId, Vector2 position, bool canceled = false);
    static void OnKey(KeyCode key, bool down);
    static void OnResize(int width, int height);
    // True when anything was fed since NewFrame (the window's low-power mode wakes on it).
    static bool hadEvents();
    // Forgets everything: held buttons, fingers, keys (new scene, tests).
    static void Reset();
};

}  // namespace engine
