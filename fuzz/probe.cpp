/*
 * Gives the probe component its behaviour and registers it with the engine before main runs. Awake
 * listens for a message, Start may copy a template, and Update then works through the references
 * on each frame. Probes share the spawnsLeft budget, which a fuzz target must refill before each
 * input.
 */
#include "probe.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/transform.h"

namespace fuzz {

void Probe::Awake() {
    RegisterMessage("Poke", [this](const std::any&) { ++afterFrames; });
}

void Probe::Start() {
    // With a budget of 16, a template that spawns itself makes 16 copies and the last copy stops
    // here.
    if (spawn.empty() || spawnsLeft <= 0) return;
    --spawnsLeft;
    engine::Templates::Instantiate(spawn, transform());
}

void Probe::Update() {
    // Returns at once, so a probe that is going away leaves its references untouched.
    if (destroy) {
        engine::Destroy(gameObject());
        return;
    }
    for (const ProbeStop& stop : stops)
        if (stop.mark) stop.mark->transform()->localPosition.x += stop.at;
    if (target) {
        target->transform()->SetPosition(transform()->position() + place);
        if (!message.empty()) scene()->SendMessage(target.get(), message, label);
    }
    // A marker that refers to its own probe doubles the speed each frame: 1, 2, 4, 8.
    if (marker) marker->speed += speed;
    if (canvas) (void)canvas->transform()->position();
}

bool Probe::SetAnimatedProperty(engine::AnimatedProperty property, float value) {
    using engine::AnimatedProperty;
    // Alpha alone is stored; the four colour channels are accepted below without changing the
    // colour.
    if (property == AnimatedProperty::Alpha) color.a = value;
    switch (property) {
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA:
        case AnimatedProperty::Alpha:
            return true;
        default:
            return false;
    }
}

bool Probe::SetAnimatedSprite(const std::string& sprite) {
    label = sprite;
    return true;
}

}  // namespace fuzz

namespace {
[[maybe_unused]] const bool registered = [] {
    for (const char* name : {"Probe", "TplMover", "TplMarker", "DrvPage", "DrvSceneSwitch",
                             "AnimProbe", "AnimRenderer", "Marker"})
        engine::ComponentRegistry::Add(engine::MakeComponentType<fuzz::Probe>(name));
    return true;
}();
}  // namespace
