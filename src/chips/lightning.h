// A lightning bolt: a jagged line between two objects of the board whose bends jump twenty
// times a second. It follows its two ends while they move and fades out when either goes,
// or when its owner tells it to. The line itself is drawn by the object's line renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/line_renderer.h"
#include "engine/routine.h"

class Lightning : public engine::Component {
  public:
    engine::Ref<engine::GameObject> start;   // where the bolt begins
    engine::Ref<engine::GameObject> end;     // where the bolt ends
    int32_t bend = 2;                        // bend points between the ends
    std::vector<engine::Vector3> bendPoint;  // current sideways offsets of the bends
    engine::Color color = engine::Color::white();
    std::string sortingLayer;
    int32_t sortingOrder = 0;
    engine::Ref<engine::LineRenderer> line;
    float distance = 0;
    float lastTime = -100;   // game time of the last re-roll of the bends
    float frequency = 20;    // re-rolls per second
    bool destroing = false;  // the fade-out has started
    engine::Vector3 a, b;    // the end points the line is drawn between
    // Further lines of child objects (a bright core over the coloured bolt) that take the
    // same shape and are drawn just above it.
    std::vector<engine::Ref<engine::LineRenderer>> overlays;

    // A new bolt from the "Lightning" template between two scene objects, or none when the
    // game has no such template. The bolt keeps only weak handles to its ends.
    static Lightning* CreateLightning(int32_t bend, engine::GameObject* start,
                                      engine::GameObject* end, engine::Color color);

    // Fades the bolt out and removes it; a second call does nothing.
    engine::RoutineHandle FadeOut();

    void Start() override;
    void Update() override;

    const char* typeName() const override { return "Lightning"; }
    template <typename V>
    void Fields(V& v) {
        v("bend", bend);
        v("sortingLayer", sortingLayer);
        v("sortingOrder", sortingOrder);
        v("frequency", frequency);
    }

  private:
    engine::Routine FadeOutRoutine();
    void Reroll();
    void Shape();
};
