#include "ui/gradient.h"

#include <algorithm>

#include "engine/component_registry.h"

DEWDROP_COMPONENT(Gradient)

void Gradient::ModifyMesh(std::vector<engine::UIQuad>& quads) {
    if (quads.empty()) return;
    const bool horizontal = gradientType == GradientType::Horizontal;
    auto along = [horizontal](const engine::UIVertex& v) {
        return horizontal ? v.position.x : v.position.y;
    };
    float lo = along(quads.front().v[0]), hi = lo;
    for (const engine::UIQuad& q : quads)
        for (const engine::UIVertex& v : q.v) {
            lo = std::min(lo, along(v));
            hi = std::max(hi, along(v));
        }
    const float range = hi - lo;
    for (engine::UIQuad& q : quads)
        for (engine::UIVertex& v : q.v) {
            float t = range > 0 ? (along(v) - lo) / range - Offset : -Offset;
            t = engine::Mathf::Clamp01(t);
            // Left to right from the start colour; bottom to top from the end colour, so the
            // start colour is at the top.
            engine::Color c = horizontal ? engine::Color::Lerp(StartColor, EndColor, t)
                                         : engine::Color::Lerp(EndColor, StartColor, t);
            // The text's own transparency (a fading clip) is kept.
            c.a *= v.color.a;
            v.color = c;
        }
}
