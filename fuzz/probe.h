// A component for the template and scene fuzzers with a field of every kind a component may
// author (numbers, flags, texts, an enumeration, vectors, a colour, references to objects
// and components, lists and records) and a little behaviour that uses them the way game
// components do: it follows its references every frame, sends messages, may place a copy of
// another template under itself, and may destroy its object. It is registered under its own
// name and under the names of the components the engine's test fixtures use, so those
// fixtures are useful seeds.
#pragma once

#include <string>
#include <vector>

#include "engine/animatable.h"
#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/math.h"
#include "engine/object.h"

namespace fuzz {

enum class ProbeMode { Idle, Walk, Spin };

struct ProbeStop {
    float at = 0;
    engine::Ref<engine::GameObject> mark;
    template <typename V>
    void Fields(V& v) {
        v("at", at);
        v("mark", mark);
    }
};

class Probe : public engine::Component, public engine::IAnimatable {
  public:
    std::string label;
    float speed = 1;
    int afterFrames = 0;
    int buildIndex = 0;
    bool flag = false;
    ProbeMode mode = ProbeMode::Idle;
    engine::Vector2 offset;
    engine::Vector3 place;
    engine::Color color;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<Probe> marker;
    std::vector<ProbeStop> stops;
    std::vector<std::string> tags;
    std::string spawn;     // a template copied under this object on its first frame
    std::string message;   // sent to the target every frame
    bool destroy = false;  // destroys its object on its first Update

    // Copies all probes may still make for the input being run: a template that spawns
    // itself would otherwise go on for ever, which says nothing about the engine.
    static inline int spawnsLeft = 0;

    template <typename V>
    void Fields(V& v) {
        v("label", label);
        v("speed", speed);
        v("afterFrames", afterFrames);
        v("buildIndex", buildIndex);
        v("flag", flag);
        v("mode", mode);
        v("offset", offset);
        v("place", place);
        v("color", color);
        v("target", target);
        v("canvas", canvas);
        v("marker", marker);
        v("stops", stops);
        v("tags", tags);
        v("spawn", spawn);
        v("message", message);
        v("destroy", destroy);
    }
    const char* typeName() const override { return "Probe"; }

    void Awake() override;
    void Start() override;
    void Update() override;
    bool SetAnimatedProperty(engine::AnimatedProperty property, float value) override;
    bool SetAnimatedSprite(const std::string& sprite) override;
};

}  // namespace fuzz

template <>
struct engine::EnumNames<fuzz::ProbeMode> {
    static constexpr std::pair<const char*, fuzz::ProbeMode> items[] = {
        {"Idle", fuzz::ProbeMode::Idle},
        {"Walk", fuzz::ProbeMode::Walk},
        {"Spin", fuzz::ProbeMode::Spin}};
};
