// A polyline with a width and a colour that change from its start to its end: the bolts
// of lightning between chips.
#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;                 // else the points are in the object's local space
    bool loop = false;                         // joins the last point to the first
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor, endColor;
    std::string sprite;  // stretched along the line; empty draws plain colour

    template <typename V>
    void Fields(V& v) {
        v("positions", positions);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("sprite", sprite);
        RendererFields(v);
    }
    const char* typeName() const override { return "LineRenderer"; }

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(count < 0 ? 0 : count); }
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    void SetColors(Color start, Color end) { startColor = start, endColor = end; }

    void Draw(DrawContext& ctx) override;
    // A colour clip tints the whole line: start and end alike.
    bool SetAnimatedProperty(AnimatedProperty property, float value) override {
        return SetColorProperty(startColor, property, value) &&
               SetColorProperty(endColor, property, value);
    }

  protected:
    std::string* animatedSprite() override { return &sprite; }
};

}  // namespace engine
