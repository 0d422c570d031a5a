/*
 * Keeps a time-sorted list of input events and plays it into Input. The builder calls and FromJson
 * all end in Add, which finds the place of each event. Feed walks the list with next_, which marks
 * the first event not fed yet and only moves forward. Fed events stay in the list, so size()
 * counts them too.
 */
#include "engine/headless/input_script.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

// The search starts at next_, so an event added with a time that has already passed lands among
// the unfed ones and goes out on the next Feed.
InputScript& InputScript::Add(Event e) {
    // Keeps time order; events of equal time stay in the order they were added.
    auto at = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), e.time,
                               [](float t, const Event& x) { return t < x.time; });
    events_.insert(at, e);
    return *this;
}

InputScript& InputScript::Press(float t, Vector2 p, int finger) {
    return Add({t, Kind::Press, p, finger});
}
InputScript& InputScript::Move(float t, Vector2 p, int finger) {
    return Add({t, Kind::Move, p, finger});
}
InputScript& InputScript::Release(float t, Vector2 p, int finger) {
    return Add({t, Kind::Release, p, finger});
}

InputScript& InputScript::Tap(float t, Vector2 p, int finger, float hold) {
    Press(t, p, finger);
    return Release(t + hold, p, finger);
}

// With duration 0.5 and 5 steps the moves fall 0.1 s apart, the last one at `to` at the same time
// as the release. Equal times keep the order of adding, so that move is fed first.
InputScript& InputScript::Swipe(float t, Vector2 from, Vector2 to, float duration, int finger,
                                int steps) {
    Press(t, from, finger);
    // Zero or negative steps still give one move, straight to `to`.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        Move(t + duration * i / steps, Vector2::Lerp(from, to, static_cast<float>(i) / steps),
             finger);
    return Release(t + duration, to, finger);
}

InputScript& InputScript::Key(float t, KeyCode key) {
    // Filled by name because position and finger come before key in Event; both keep their
    // defaults.
    Event e;
    e.time = t;
    e.kind = Kind::Key;
    e.key = key;
    return Add(e);
}

InputScript& InputScript::Wheel(float t, Vector2 delta) {
    return Add({t, Kind::Wheel, delta});
}

InputScript& InputScript::Resize(float t, int width, int height) {
    Event e;
    e.time = t;
    e.kind = Kind::Resize;
    e.width = width;
    e.height = height;
    return Add(e);
}

namespace {
// Reads an array of exactly two numbers; on false, `out` is left as it was.
bool Point(const nlohmann::json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
}  // namespace

// A bad entry adds an error marked with its index, such as "[3]", and the loop goes on, so one
// pass reports them all. Entries may come in any time order, since Add sorts them.
InputScript InputScript::FromJson(const nlohmann::json& json, ContentErrors& errors) {
    InputScript script;
    if (!json.is_array()) {
        errors.Add("", "expected a list of input events");
        return script;
    }
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& e = json[i];
        std::string at = fmt::format("[{}]", i);
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) {
            errors.Add(at, "expected an object with a time \"t\" in seconds");
            continue;
        }
        float t = e["t"].get<float>();
        int finger = kMouse;
        if (e.contains("finger")) {
            if (!e["finger"].is_number_integer()) {
                errors.Add(at + ".finger", "expected a whole number");
                continue;
            }
            finger = e["finger"].get<int>();
        }
        Vector2 p;
        // The first kind that fits wins: an entry with both press and move gives a press. A kind
        // with a malformed point falls through to the later ones, and to the general error if none
        // fits.
        if (e.contains("press") && Point(e["press"], p)) {
            script.Press(t, p, finger);
        } else if (e.contains("move") && Point(e["move"], p)) {
            script.Move(t, p, finger);
        } else if (e.contains("release") && Point(e["release"], p)) {
            script.Release(t, p, finger);
        } else if (e.contains("wheel") && Point(e["wheel"], p)) {
            script.Wheel(t, p);
        } else if (e.contains("resize") && Point(e["resize"], p) && p.x >= 1 && p.y >= 1) {
            // The casts cut off fractions: [1280.9, 720] gives 1280 by 720.
            script.Resize(t, static_cast<int>(p.x), static_cast<int>(p.y));
        } else if (e.contains("key") && e["key"].is_string()) {
            KeyCode key = Input::KeyFromName(e["key"].get<std::string>());
            if (key == KeyCode::None) {
                errors.Add(at + ".key",
                           fmt::format("unknown key '{}'", e["key"].get<std::string>()));
                continue;
            }
            script.Key(t, key);
        } else {
            errors.Add(at,
                       "expected one of press, move, release (with [x, y]), key, wheel or resize");
        }
    }
    return script;
}

void InputScript::Feed(float now) {
    // The 1e-6 lets an event due right at `now` through despite float rounding. The list is
    // sorted, so the loop can stop at the first event that is not due.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-6f) {
        const Event& e = events_[next_++];
        // kMouse drives the left button; any other number is used as the id of a touch.
        bool mouse = e.finger == kMouse;
        switch (e.kind) {
            case Kind::Press:
                if (mouse)
                    Input::OnMouseButton(0, true, e.position);
                else
                    Input::OnTouchDown(e.finger, e.position);
                break;
            case Kind::Move:
                if (mouse)
                    Input::OnMouseMove(e.position);
                else
                    Input::OnTouchMove(e.finger, e.position);
                break;
            case Kind::Release:
                if (mouse)
                    Input::OnMouseButton(0, false, e.position);
                else
                    Input::OnTouchUp(e.finger, e.position);
                break;
            case Kind::Key:
                // For a key not held before, this sets both keyDown and keyUp until the next
                // NewFrame, while GetKey is already false again.
                Input::OnKey(e.key, true);
                Input::OnKey(e.key, false);
                break;
            case Kind::Wheel:
                // A wheel event carries its delta in position.
                Input::OnMouseWheel(e.position);
                break;
            case Kind::Resize:
                Input::OnResize(e.width, e.height);
                break;
        }
    }
}

}  // namespace engine
