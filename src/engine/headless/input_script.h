// Input for the headless game: a list of timed events - presses, moves and releases at
// screen points (the mouse's left button, or a finger), key presses, wheel steps, resizes -
// that are fed to Input on the frame their time comes, so tests and bots drive the game
// through the same paths as a player.
//
// As JSON: [{"t": 0.5, "press": [270, 480]}, {"t": 0.6, "release": [270, 480]},
//           {"t": 1.0, "press": [100, 200], "finger": 0}, {"t": 2, "key": "Escape"},
//           {"t": 3, "wheel": [0, 1]}, {"t": 4, "resize": [1280, 720]}]
// Times are seconds of unscaled time; points are pixels from the bottom-left.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/content_error.h"
#include "engine/input.h"

namespace engine {

class InputScript {
  public:
    static constexpr int kMouse = -1;

    InputScript& Press(float t, Vector2 p, int finger = kMouse);
    InputScript& Move(float t, Vector2 p, int finger = kMouse);
    InputScript& Release(float t, Vector2 p, int finger = kMouse);
    // Press, then release `hold` seconds later at the same point.
    InputScript& Tap(float t, Vector2 p, int finger = kMouse, float hold = 0.05f);
    // Press at `from`, move in steps, release at `to` after `duration` seconds.
    InputScript& Swipe(float t, Vector2 from, Vector2 to, float duration, int finger = kMouse,
                       int steps = 6);
    // Down and up within one frame: GetKeyDown holds for that frame.
    InputScript& Key(float t, KeyCode key);
    InputScript& Wheel(float t, Vector2 delta);
    InputScript& Resize(float t, int width, int height);

    // Problems (file place and reason) go to errors; the bad entries are left out.
    static InputScript FromJson(const nlohmann::json& json, ContentErrors& errors);

    // Feeds every event due at `now` or before that was not fed yet.
    void Feed(float now);
    bool finished() const { return next_ >= events_.size(); }
    size_t size() const { return events_.size(); }

  private:
    enum class Kind { Press, Move, Release, Key, Wheel, Resize };
    struct Event {
        float time = 0;
        Kind kind = Kind::Press;
        Vector2 position;
        int finger = kMouse;
        KeyCode key = KeyCode::None;
        int width = 0, height = 0;
    };
    InputScript& Add(Event e);

    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace engine
