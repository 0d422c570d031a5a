/*
 * Covers what drawn elements share: animating the colour, testing a pointer against the rectangle
 * and putting finished quads into the frame. Both of the last two go through the object's
 * transform, in opposite directions: a screen point is brought into local units, quad corners are
 * taken out to world units.
 */
#include "engine/ui/graphic.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Graphic::SetAnimatedProperty(AnimatedProperty property, float value) {
    // An enabled canvas group on the same object turns Alpha down here and leaves `color` as it
    // was; a disabled group does not.
    if (property == AnimatedProperty::Alpha)
        for (CanvasGroup* g : gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled()) return false;
    return SetColorProperty(color, property, value);
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->rectTransform();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

bool Graphic::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0})
                           : Vector3{screen.x, screen.y, 0};
    // The element's own depth replaces the camera's, because on a tilted element a depth
    // difference would leak into local x and y.
    world.z = transform()->position().z;
    Vector3 local = transform()->InverseTransformPoint(world);
    return rt->rect().Contains(local.xy());
}

void Graphic::EmitQuads(DrawContext& ctx, std::vector<UIQuad>& quads) const {
    // Effects run in component order on the caller's own list, each seeing what the one before it
    // left.
    for (auto& c : gameObject()->components())
        if (auto* effect = dynamic_cast<IMeshEffect*>(c.get()); effect && c->enabled())
            effect->ModifyMesh(quads);
    const Transform* t = transform();
    for (const UIQuad& q : quads) {
        std::array<Vector3, 4> world;
        std::array<Color, 4> colors;
        for (int i = 0; i < 4; ++i) {
            world[i] = t->TransformPoint({q.v[i].position.x, q.v[i].position.y, 0});
            colors[i] = q.v[i].color;
        }
        // Texture coordinates of the corners: bottom-left's u0/v1 and top-right's u1/v0.
        UVRect uv{q.v[1].uv.x, q.v[1].uv.y, q.v[3].uv.x, q.v[3].uv.y};
        ctx.AddQuad(world, q.image, uv, colors);
    }
}

}  // namespace engine
