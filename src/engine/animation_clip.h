// Animation clips: key-framed motion of an object and its children (a chip's pop and
// sparkle, a panel sliding in) and timed events that send a message to the animated
// object. Clips are authored in assets/clips/*.json and loaded once into AnimationClips.
//
//     { "clips": [
//         { "name": "Destroying", "length": 0.3, "wrap": "once",
//           "curves": [
//             { "path": "", "property": "localScale.x", "keys": [[0, 1], [0.3, 0]] },
//             { "path": "Body", "property": "alpha", "interpolation": "smooth",
//               "keys": [[0, 1], [0.3, 0]] },
//             { "path": "Body", "property": "sprite", "keys": [[0, "chip_red"], [0.1,
//             "chip_red_glow"]] } ],
//           "events": [ { "time": 0.3, "function": "DestroySelf" },
//                       { "time": 0, "function": "SoundShot", "argument": "ChipCrush" } ] }
//     ] }
//
// (a file may also be one bare clip). Properties: localPosition.x/y/z, localScale.x/y/z,
// localRotation (degrees), color.r/g/b/a and alpha (handed to the drawing components, see
// IAnimatable), active (keys true/false) and sprite (keys are sprite names). A curve's path
// names a child from the animated object ("" is the object itself). Interpolation between
// keys is "linear" (default), "step" or "smooth"; active and sprite always step. "length"
// defaults to the last key or event. Wrap modes: "once" (stops at the end), "loop",
// "ping-pong" (forwards, then backwards) and "clamp" (holds the last pose and keeps
// playing until stopped). An event's argument may be a text (sent as std::string), a
// number (float) or true/false (bool); without one the message carries no value.
#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animatable.h"
#include "engine/content_error.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, Clamp };
enum class Interpolation { Linear, Step, Smooth };

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct SpriteKey {
    float time = 0;
    std::string sprite;
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    std::string propertyName;  // as authored ("color.a"), for messages
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;         // every property but sprite
    std::vector<SpriteKey> spriteKeys;  // sprite

    // The value at a time of the clip; before the first key the first value, after the
    // last key the last.
    float Evaluate(float time) const;
    // The same, starting the search at `segment` (the index of the first key after the
    // time, as found last): a playing clip mostly stays between the same two keys from one
    // frame to the next. The segment is checked before use and updated, so any starting
    // value gives the same answer; kNoSegment turns the shortcut off (keys out of order,
    // as a clip made in code might have them, are searched exactly as without it).
    static constexpr uint32_t kNoSegment = UINT32_MAX;
    float Evaluate(float time, uint32_t& segment) const;
    bool keysInOrder() const;
    // The sprite shown at a time of the clip; null when there are no keys.
    const std::string* SpriteAt(float time) const;
    bool discrete() const {
        return property == AnimatedProperty::Active || property == AnimatedProperty::Sprite;
    }

  private:
    // The index of the first key after the time, by binary search (front < time < back).
    size_t Search(float time) const;
    float Between(size_t next, float time) const {
        const Keyframe& a = keys[next - 1];
        const Keyframe& b = keys[next];
        if (interpolation == Interpolation::Step || b.time <= a.time) return a.value;
        float u = (time - a.time) / (b.time - a.time);
        if (interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
        return a.value + (b.value - a.value) * u;
    }
};

// Every playing curve is evaluated each frame, mostly between the same two keys as in the
// frame before: that path is kept inline.
inline float AnimationCurve::Evaluate(float time, uint32_t& segment) const {
    if (keys.empty()) return 0;
    // Written so that a time that is not a number (a clip driven by hand with 0/0) holds
    // the first pose instead of searching past the keys.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Here front < time < back, so the first key after the time has one before it. In
    // ordered keys it is the one key whose time is above `time` while its predecessor's
    // is not: the remembered index is the search's answer exactly when that holds
    // (kNoSegment is never below the key count).
    size_t next = segment;
    if (next > 0 && next < keys.size() && keys[next].time > time && !(keys[next - 1].time > time))
        return Between(next, time);
    next = Search(time);
    if (segment != kNoSegment) segment = static_cast<uint32_t>(next);
    return Between(next, time);
}

struct AnimationEvent {
    float time = 0;
    std::string function;
    std::any argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    // Ornament that no rule waits on (a sprout swaying, a glow): it may rest while nothing
    // else moves on the screen, so that a still window costs nothing (Animation::Rest).
    bool decorative = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in time order
    std::string file;
};

// The clips of the game by name. Filled once at start-up and read-only afterwards; a
// clip's address stays valid until Clear.
class AnimationClips {
  public:
    // Every *.json file of the folder, in name order.
    static void LoadFolder(const std::filesystem::path& folder, ContentErrors& errors);
    static void LoadFile(const std::filesystem::path& file, ContentErrors& errors);
    // Content given as text, reported under `fileName` (tests and tools).
    static void LoadText(const std::string& json, const std::string& fileName,
                         ContentErrors& errors);
    // Adds a clip made in code; false (and nothing changes) when the name is taken.
    static bool Add(AnimationClip clip);
    static void Clear();
    // Changes whenever a clip is added or the clips are forgotten.
    static uint64_t version();

    static const AnimationClip* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace engine
