/*
 * Turns a sprite's name, size and tint into one mesh request, sharing a single memo between bounds
 * queries and drawing so repeated lookups stay cheap.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/component_registry.h"
#include "engine/render/sprite_source.h"

namespace engine {

namespace {
// A pivot of (0.5, 0.5) on a 2 by 1 sprite gives {-1, -0.5, 2, 1}.
Rect Bounds(const SpriteInfo* info, SpriteDrawMode mode, Vector2 size) {
    if (!info) return {};
    Vector2 s = mode == SpriteDrawMode::Simple ? info->size : size;
    return {-info->pivot.x * s.x, -info->pivot.y * s.y, s.x, s.y};
}
}  // namespace

Rect SpriteRenderer::localBounds() const {
    return Bounds(SpriteSource::Find(sprite, memo_.get()), drawMode, size);
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (sprite.empty()) return;
    SpriteMesh mesh;
    mesh.sprite = &sprite;
    // The sprite is looked up once for its bounds and its picture.
    mesh.info = SpriteSource::Find(sprite, memo_.get());
    mesh.memo = &memo_.get();
    mesh.rect = Bounds(mesh.info, drawMode, size);
    mesh.mode = drawMode;
    mesh.color = color;
    mesh.flipX = flipX;
    mesh.flipY = flipY;
    // Set before emitting, since the kind is part of the key for reusing quads; tiled sprites
    // count as Sliced too.
    ctx.kind = drawMode == SpriteDrawMode::Simple ? DrawKind::Sprite : DrawKind::Sliced;
    EmitSpriteMesh(ctx, transform(), mesh);
}

DEWDROP_COMPONENT(SpriteRenderer)

}  // namespace engine
