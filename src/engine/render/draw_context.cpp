/*
 * Turns rectangles and quads into draw items in screen pixels. AddRect takes a local rectangle to
 * world points, AddQuad projects those through ToScreen, and AddScreenQuad drops what cannot be
 * seen, aligns to pixels and appends to the list. The public settings, such as alpha, clip and
 * kind, are read at the time of each call, so they have to be set before the quad is added.
 */
#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/transform.h"

namespace engine {

// World y grows upward and screen y downward, so y is taken from the list's height: at height 720,
// an overlay point at y 20 lands at 700. Scale and offset come last, in screen pixels.
Vector2 DrawContext::ToScreen(Vector3 world) const {
    Vector2 p;
    if (!camera_) {
        p = {world.x, list_.height - world.y};
    } else {
        Vector3 s = camera_->WorldToScreenPoint(world);
        p = {s.x, list_.height - s.y};
    }
    return p * screenScale + screenOffset;
}

float DrawContext::pixelsPerUnit() const {
    return camera_ ? camera_->pixelsPerUnit() : 1.0f;
}

// Takes the larger of the two axes, without sign so that mirroring does not matter: a scale of
// (-2, 1) at 100 pixels per unit gives 200.
float DrawContext::PixelScale(const Transform* t) const {
    Vector3 s = t->lossyScale();
    return std::max(std::abs(s.x), std::abs(s.y)) * pixelsPerUnit();
}

void DrawContext::AddRect(const Transform* t, const Rect& r, const ImageRef& image, UVRect uv,
                          Color color) {
    AddRect(t, r, image, uv, {color, color, color, color});
}

void DrawContext::AddRect(const Transform* t, const Rect& r, const ImageRef& image, UVRect uv,
                          const std::array<Color, 4>& colors) {
    std::array<Vector3, 4> world = {
        t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
        t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
    AddQuad(world, image, uv, colors);
}

void DrawContext::AddQuad(const std::array<Vector3, 4>& world, const ImageRef& image, UVRect uv,
                          const std::array<Color, 4>& colors) {
    AddScreenQuad({ToScreen(world[0]), ToScreen(world[1]), ToScreen(world[2]), ToScreen(world[3])},
                  image, uv, colors);
}

void DrawContext::AddScreenQuad(std::array<Vector2, 4> p, const ImageRef& image, UVRect uv,
                                const std::array<Color, 4>& colors) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // The tests use the bounding box, so a rotated quad may pass although only its box touches the
    // screen. Merely touching an edge counts as outside.
    if (x1 <= 0 || y1 <= 0 || x0 >= list_.width || y0 >= list_.height) return;  // off the screen
    if (clipped && (x1 <= clip[0] || y1 <= clip[1] || x0 >= clip[2] || y0 >= clip[3])) return;
    if (x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) return;
    float a = 0;
    for (auto& c : colors)
        a = std::max(a, c.a);
    if (a * alpha <= 0) return;

    // A picture drawn pixel for pixel and upright lands on whole pixels, so it stays sharp.
    if (image && std::abs(p[0].x - p[1].x) < 1e-3f && std::abs(p[1].y - p[2].y) < 1e-3f) {
        // The size in picture pixels of the part shown: u from 0 to 0.5 of a picture 128 wide
        // gives 64. The absolute values below let mirrored parts match too.
        float w = (uv.u1 - uv.u0) * image->width, h = (uv.v1 - uv.v0) * image->height;
        if (std::abs(std::abs(x1 - x0) - std::abs(w)) < 0.05f &&
            std::abs(std::abs(y1 - y0) - std::abs(h)) < 0.05f) {
            Vector2 shift{std::round(x0) - x0, std::round(y0) - y0};
            for (auto& q : p)
                q += shift;
        }
    } else if (pixelSnap && std::abs(p[0].x - p[1].x) < 1e-3f &&
               std::abs(p[2].x - p[3].x) < 1e-3f && std::abs(p[1].y - p[2].y) < 1e-3f &&
               std::abs(p[0].y - p[3].y) < 1e-3f) {
        // Corners shared by neighbouring pieces (nine-slice) round alike, so no seam opens.
        for (auto& q : p)
            q = {std::round(q.x), std::round(q.y)};
        // Rounding can flatten a thin quad: edges at 10.1 and 10.4 both become 10, leaving nothing
        // to draw.
        if (p[0].x == p[2].x || p[0].y == p[2].y) return;
    }

    DrawItem item;
    item.kind = kind;
    item.image = image;
    item.source = source;
    item.clipped = clipped;
    if (clipped) std::copy(clip, clip + 4, item.clip);
    // Corners start at the bottom left while v0 is the picture's top, so the first corner takes
    // v1.
    const Vector2 uvs[4] = {{uv.u0, uv.v1}, {uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}};
    for (int i = 0; i < 4; ++i) {
        Color c = colors[i];
        c.a *= alpha;
        item.v[i] = {p[i], uvs[i], c};
    }
    list_.items.push_back(std::move(item));
}

}  // namespace engine
