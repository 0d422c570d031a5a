// Where a drawable puts its quads while a frame's draw list is built: it maps world points
// to screen pixels for the camera (or the overlay canvas) being drawn, carries the opacity
// of enclosing canvas groups, and drops quads that fall wholly off the screen.
#pragma once

#include <array>

#include "engine/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;
class Transform;

// A rectangle in some local space: x, y of its lower-left corner, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Texture coordinates of a part of a picture: u0, v0 at its top-left, u1, v1 bottom-right.
struct UVRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class DrawContext {
  public:
    DrawContext(DrawList& list, const Camera* camera) : list_(list), camera_(camera) {}

    DrawList& list() { return list_; }
    const Camera* camera() const { return camera_; }
    // Screen pixels (y down) of a world point; for the overlay, world points are pixels.
    Vector2 ToScreen(Vector3 world) const;
    // Screen pixels per world unit at scale 1.
    float pixelsPerUnit() const;
    // Screen pixels per local unit of a transform (its world scale included).
    float PixelScale(const Transform* t) const;

    float alpha = 1;  // opacity of the enclosing canvas groups
    // A scale about a screen point applied after projection (a pressed button shrinks
    // without touching its transform): screen = p * screenScale + screenOffset.
    float screenScale = 1;
    Vector2 screenOffset;
    // Upright quads land on whole pixels (interface elements: sharp edges at any scale).
    bool pixelSnap = false;
    // Quads are cut to this screen rectangle (pixels, y down) while `clipped`.
    bool clipped = false;
    float clip[4] = {0, 0, 0, 0};
    DrawKind kind = DrawKind::Sprite;
    const void* source = nullptr;

    // A local rectangle of a transform, textured by part of a picture. Corners and colours
    // go bottom-left, top-left, top-right, bottom-right.
    void AddRect(const Transform* t, const Rect& local, const ImageRef& image, UVRect uv,
                 Color color);
    void AddRect(const Transform* t, const Rect& local, const ImageRef& image, UVRect uv,
                 const std::array<Color, 4>& colors);
    // A quad given by world points in the same corner order.
    void AddQuad(const std::array<Vector3, 4>& world, const ImageRef& image, UVRect uv,
                 const std::array<Color, 4>& colors);
    // A quad already in screen pixels (y down).
    void AddScreenQuad(std::array<Vector2, 4> screen, const ImageRef& image, UVRect uv,
                       const std::array<Color, 4>& colors);

  private:
    DrawList& list_;
    const Camera* camera_;
};

}  // namespace engine
