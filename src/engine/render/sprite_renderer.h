// A picture in the world: a chip, a cell, a crate. Its size comes from the sprite's index
// (or from `size` when it is sliced or tiled), placed by the sprite's pivot on the object's
// transform and tinted by `color`.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite_mesh.h"

namespace engine {

class SpriteRenderer : public Renderer {
  public:
    std::string sprite;  // name in the sprite index; empty draws nothing
    Color color;
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};  // world units, for sliced and tiled drawing

    template <typename V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("drawMode", drawMode);
        v("size", size);
        RendererFields(v);
    }
    const char* typeName() const override { return "SpriteRenderer"; }

    // The drawn rectangle in local units (pivot at the origin); empty without a sprite.
    Rect localBounds() const;
    void Draw(DrawContext& ctx) override;

  protected:
    Color* animatedColor() override { return &color; }
    std::string* animatedSprite() override { return &sprite; }

  private:
    mutable SpriteMemoSlot memo_;  // the sprite's entry and raster, while its name stays
};

}  // namespace engine
