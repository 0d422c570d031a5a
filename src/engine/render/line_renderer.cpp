/*
 * Turns a list of points into a strip of textured or plain quads, one for each pair of
 * neighbouring points. Draw first projects the points to screen pixels and measures the length run
 * up to each one, then works out a left and a right edge point everywhere, and lastly joins
 * neighbouring edges into quads. The share of the length already run drives width, colour and
 * texture position alike, so they change evenly however the points are spaced.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/render/sprite_source.h"
#include "engine/transform.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : Vector3{};
}

void LineRenderer::Draw(DrawContext& ctx) {
    std::vector<Vector2> pts;  // screen pixels
    for (const Vector3& p : positions)
        pts.push_back(ctx.ToScreen(useWorldSpace ? p : transform()->TransformPoint(p)));
    // Closing takes at least three points; with two it would only retrace the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    float ppu = useWorldSpace ? ctx.pixelsPerUnit() : ctx.PixelScale(transform());

    std::vector<float> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
    float total = along.back();
    // Points that all coincide have no direction, and the divisions by total below would be by
    // zero.
    if (total <= 0) return;

    // Left and right edge of the strip at every point, mitred at the joints.
    std::vector<Vector2> left(pts.size()), right(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : Vector2{};
        Vector2 out = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).normalized() : Vector2{};
        Vector2 tangent = (in + out).normalized();
        // At a full reversal the two directions cancel out, so one of them alone stands in for the
        // tangent.
        if (tangent.sqrMagnitude() == 0) tangent = out.sqrMagnitude() > 0 ? out : in;
        Vector2 normal{-tangent.y, tangent.x};
        Vector2 segment = out.sqrMagnitude() > 0 ? out : in;
        // The miter is the cosine between the joint's normal and the segment's. At a right-angle
        // bend it is about 0.71, so the edge moves out 1.41 half-widths and the strip keeps its
        // width; the floor of 0.35 limits spikes at sharp bends to about 2.86.
        float miter = std::max(0.35f, std::abs(normal.x * -segment.y + normal.y * segment.x));
        float width = Mathf::LerpUnclamped(startWidth, endWidth, along[i] / total) * ppu;
        Vector2 offset = normal * (width * 0.5f / miter);
        left[i] = pts[i] + offset;
        right[i] = pts[i] - offset;
    }
    ImageRef image;
    if (!sprite.empty()) {
        float maxWidth = std::max(startWidth, endWidth) * ppu;
        image = SpriteSource::Raster(sprite, std::clamp(static_cast<int>(total), 1, 2048),
                                     std::clamp(static_cast<int>(maxWidth), 1, 512));
    }
    ctx.kind = DrawKind::Line;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float t0 = along[i] / total, t1 = along[i + 1] / total;
        Color c0 = Color::Lerp(startColor, endColor, t0),
              c1 = Color::Lerp(startColor, endColor, t1);
        // Corners: bottom-left, top-left, top-right, bottom-right of the piece's picture.
        ctx.AddScreenQuad({right[i], left[i], left[i + 1], right[i + 1]}, image, {t0, 0, t1, 1},
                          {c0, c0, c1, c1});
    }
}

DEWDROP_COMPONENT(LineRenderer)

}  // namespace engine
