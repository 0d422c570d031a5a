/*
 * Packs the component's settings into a SpriteMesh for EmitSpriteMesh, with localBounds giving the
 * rectangle.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/component_registry.h"
#include "engine/render/sprite_source.h"

namespace engine {

Rect SpriteRenderer::localBounds() const {
    const SpriteInfo* info = SpriteSource::Find(sprite);
    if (!info) return {};
    Vector2 s = drawMode == SpriteDrawMode::Simple ? info->size : size;
    // The pivot is a fraction of the size: 2 x 1 with pivot (0.5, 0) spans x -1 to 1 and y 0 to 1.
    return {-info->pivot.x * s.x, -info->pivot.y * s.y, s.x, s.y};
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (sprite.empty()) return;
    SpriteMesh mesh;
    mesh.sprite = sprite;
    mesh.rect = localBounds();
    mesh.mode = drawMode;
    mesh.color = color;
    mesh.flipX = flipX;
    mesh.flipY = flipY;
    // Tiled sprites are marked Sliced too.
    ctx.kind = drawMode == SpriteDrawMode::Simple ? DrawKind::Sprite : DrawKind::Sliced;
    EmitSpriteMesh(ctx, transform(), mesh);
}

DEWDROP_COMPONENT(SpriteRenderer)

}  // namespace engine
