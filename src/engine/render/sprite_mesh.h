// The quads of one sprite drawn into a local rectangle: whole and stretched, nine-sliced
// (corners kept, edges and centre stretched) or tiled. Shared by world sprites and
// interface images; they differ only in how many local units one source pixel is.
#pragma once

#include <string>

#include "engine/field_reader.h"
#include "engine/render/draw_context.h"
#include "engine/render/sprite_source.h"
#include "engine/sprite_library.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
template <>
struct EnumNames<SpriteDrawMode> {
    static constexpr std::pair<const char*, SpriteDrawMode> items[] = {
        {"Simple", SpriteDrawMode::Simple},
        {"Sliced", SpriteDrawMode::Sliced},
        {"Tiled", SpriteDrawMode::Tiled}};
};

struct SpriteMesh {
    // The sprite's name, owned by the drawing component (null or empty: a plain rectangle).
    const std::string* sprite = nullptr;
    Rect rect;  // local units
    SpriteDrawMode mode = SpriteDrawMode::Simple;
    // In the world the picture is the sprite's world size; on a canvas one source pixel is
    // one canvas unit.
    bool worldUnits = true;
    Color color;
    bool flipX = false, flipY = false;
    bool fillCenter = true;
    UVRect crop;  // part of the whole rect (and picture) that is drawn (fill amount)
    // The sprite's entry, when the caller has looked it up already (null: looked up here).
    const SpriteInfo* info = nullptr;
    // The drawing component's memo of its lookups, when it keeps one.
    SpriteMemo* memo = nullptr;
};

// False when the sprite is unknown or has no picture.
bool EmitSpriteMesh(DrawContext& ctx, const Transform* t, const SpriteMesh& mesh);

}  // namespace engine
