// The base of every visible interface element (images and texts): a colour, whether it
// catches the pointer, and a tint that buttons set for their hover, pressed and disabled
// looks. Mesh effects on the same object (a gradient, a shadow) may change the quads of a
// text before they are drawn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/animatable.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/draw_context.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

// One corner of an interface quad, in the element's local units.
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UIQuad {
    std::array<UIVertex, 4> v;  // bottom-left, top-left, top-right, bottom-right
    ImageRef image;
};

// A component that rewrites the quads of the graphic on its object before drawing.
class IMeshEffect {
  public:
    virtual ~IMeshEffect() = default;
    virtual void ModifyMesh(std::vector<UIQuad>& quads) = 0;
};

class Graphic : public Component, public IAnimatable {
  public:
    Color color;
    bool raycastTarget = true;
    Color tint;  // set by buttons; not authored

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Whether a screen point (pixels, y up) falls in the rectangle, seen through `camera`
    // (null: an overlay canvas, whose world units are pixels).
    bool ContainsScreenPoint(Vector2 screen, const Camera* camera) const;
    // Draws with the canvas groups' opacity already in ctx.
    virtual void Draw(DrawContext& ctx) = 0;

    // Clips animate the colour; Alpha goes to a canvas group on the object when it has
    // one. Images also take a sprite.
    bool SetAnimatedProperty(AnimatedProperty property, float value) override;
    bool SetAnimatedSprite(const std::string&) override { return false; }

  protected:
    template <typename V>
    void GraphicFields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
    Color drawColor() const { return color * tint; }
    // Runs the mesh effects of the object and puts the quads into the frame.
    void EmitQuads(DrawContext& ctx, std::vector<UIQuad>& quads) const;
};

}  // namespace engine
