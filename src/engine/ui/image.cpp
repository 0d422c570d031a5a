/*
 * Turns an interface picture into a sprite mesh and emits it through the draw context. Draw starts
 * from the element's rectangle and tinted colour, shrinks the rectangle when the aspect is kept,
 * then crops it when filled. SetNativeSize goes the other way, sizing the element from its sprite.
 * Both do nothing without a RectTransform.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/render/sprite_source.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetNativeSize() {
    const SpriteInfo* info = SpriteSource::Find(sprite);
    RectTransform* rt = rectTransform();
    if (!info || !rt) return;
    Vector2 size = SpriteSource::SourceSize(*info);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void Image::Draw(DrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    SpriteMesh mesh;
    mesh.sprite = &sprite;
    mesh.rect = rt->rect();
    mesh.worldUnits = false;
    mesh.color = drawColor();
    mesh.fillCenter = fillCenter;
    // Filled has no draw mode here: it goes out as Simple, with the crop set below.
    mesh.mode = type == ImageType::Sliced  ? SpriteDrawMode::Sliced
                : type == ImageType::Tiled ? SpriteDrawMode::Tiled
                                           : SpriteDrawMode::Simple;
    const SpriteInfo* info = SpriteSource::Find(sprite, memo_.get());
    mesh.info = info;
    mesh.memo = &memo_.get();
    if (preserveAspect && info && (type == ImageType::Simple || type == ImageType::Filled) &&
        info->size.y > 0) {
        float aspect = info->size.x / info->size.y;
        Rect& r = mesh.rect;
        // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and x moves
        // by 50 to stay centred.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // The crop is in fractions: an amount of 0.25 from origin 1 keeps 0.75 to 1.
        if (fillMethod == FillMethod::Horizontal)
            mesh.crop = fillOrigin == 1 ? UVRect{1 - f, 0, 1, 1} : UVRect{0, 0, f, 1};
        else
            mesh.crop = fillOrigin == 1 ? UVRect{0, 1 - f, 1, 1} : UVRect{0, 0, 1, f};
    }
    ctx.kind = DrawKind::UI;
    EmitSpriteMesh(ctx, transform(), mesh);
}

DEWDROP_COMPONENT(Image)

}  // namespace engine
