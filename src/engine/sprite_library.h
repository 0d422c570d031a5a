// The game's pictures: SVG files in assets/sprites/ with a sidecar index giving each
// sprite's world size, pivot and nine-slice borders. Pictures are rasterised on first use at
// the display's pixel density and cached on disk by content hash and size, so later starts
// do not rasterise again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct SpriteInfo {
    std::string name;
    std::string file;          // SVG file, relative to assets/sprites/
    Vector2 size{1, 1};        // world units (the board uses 0.7 per cell)
    Vector2 pivot{0.5f, 0.5f}; // 0..1 from the bottom-left
    // Nine-slice borders in source pixels of the SVG's own size: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
};

// Straight (not premultiplied) RGBA8 pixels, rows from the top.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class SpriteLibrary {
public:
    // Reads the index; problems are logged and the sprite is left out.
    static void Load(const std::filesystem::path& spritesDir);
    // Where rasterised pictures are cached (e.g. ~/.cache/dewdrop/sprites).
    static void SetCacheDir(const std::filesystem::path& dir);

    static const SpriteInfo* Find(const std::string& name);
    static std::vector<std::string> Names();
    // The picture of a sprite rasterised to width x height pixels, from the cache when it
    // is there; null (and one log line) for an unknown name or a file that does not render.
    static std::shared_ptr<const SpriteImage> Raster(const std::string& name, int width, int height);
};

}  // namespace engine
