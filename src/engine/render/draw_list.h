// What one frame puts on the screen, independent of who paints it: a list of quads in
// drawing order, each textured by a picture (a sprite raster, a line of text) or plain, with
// a colour per corner, plus the cameras' clears. The window backend hands the quads to the
// GPU; the headless backend paints them in software. Two frames with the same list look
// the same, which is how the window knows it may sleep.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/sprite_library.h"

namespace engine {

// A picture as drawing uses it: straight-alpha RGBA, rows from the top.
using ImageRef = std::shared_ptr<const SpriteImage>;

// Screen pixels from the top-left corner (y down), texture coordinates 0..1 from the
// picture's top-left corner.
struct DrawVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

enum class DrawKind : uint8_t { Clear, Sprite, Sliced, Text, Line, Particle, UI };

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    ImageRef image;  // null: a plain quad in the vertex colours
    // A convex quad: corners 0-1-2 and 0-2-3 are its two triangles.
    std::array<DrawVertex, 4> v;
    Color clearColor;  // for DrawKind::Clear
    // Only the part inside this screen rectangle (pixels, y down) is drawn, when `clipped`.
    bool clipped = false;
    float clip[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
    const void* source = nullptr;  // the component that drew it (tests, debugging)
};

struct DrawList {
    int width = 0;
    int height = 0;
    std::vector<DrawItem> items;

    void Reset(int w, int h) {
        width = w;
        height = h;
        items.clear();
    }
    void AddClear(Color c, const void* source = nullptr) {
        DrawItem item;
        item.kind = DrawKind::Clear;
        item.clearColor = c;
        item.source = source;
        items.push_back(std::move(item));
    }
    // Changes whenever anything visible changes.
    uint64_t Hash() const;
};

}  // namespace engine
