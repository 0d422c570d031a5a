// A colour gradient over a text: the score bubbles' numbers are white at the top and take
// the chip's colour towards the bottom. It recolours the text's quads whenever they are
// built.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/math.h"
#include "engine/ui/graphic.h"

enum class GradientType { Vertical = 0, Horizontal = 1 };
template <>
struct engine::EnumNames<GradientType> {
    static constexpr std::pair<const char*, GradientType> items[] = {
        {"Vertical", GradientType::Vertical}, {"Horizontal", GradientType::Horizontal}};
};

class Gradient : public engine::Component, public engine::IMeshEffect {
  public:
    GradientType gradientType = GradientType::Vertical;
    // Moves the blend: each vertex's share is shifted down by this much.
    float Offset = 0;
    engine::Color StartColor = engine::Color::white();  // left, or top
    engine::Color EndColor{0, 0, 0, 1};                 // right, or bottom

    void ModifyMesh(std::vector<engine::UIQuad>& quads) override;

    const char* typeName() const override { return "Gradient"; }
    template <typename V>
    void Fields(V& v) {
        v("GradientType", gradientType);
        v("Offset", Offset);
        v("StartColor", StartColor);
        v("EndColor", EndColor);
    }
};
