// Where drawing gets its pictures: the sprite library (SVG content rasterised at the size
// it is drawn) and pictures made in code, which tests and built-in screens register under a
// name. Rasters are kept in memory by name and pixel size, least recently used dropped
// first.
#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/sprite_library.h"

namespace engine {

class SpriteSource {
  public:
    // The SVG's own size in pixels, in which nine-slice borders are counted; when the index
    // does not know it, 100 pixels per world unit. On a canvas one source pixel is one
    // reference-resolution unit.
    static Vector2 SourceSize(const SpriteInfo& info);

    // A registered picture first, then the sprite library; null for an unknown name.
    static const SpriteInfo* Find(const std::string& name);
    // The picture at (about) width x height pixels: sizes are rounded up to a step so that
    // an object growing for a few frames does not rasterise every frame.
    static ImageRef Raster(const std::string& name, int width, int height);
    // Picture made in code; drawn at any size by resampling it.
    static void Register(SpriteInfo info, ImageRef image);
    static void Unregister(const std::string& name);
    // Drops every cached raster (after the window's pixel density changed).
    static void ClearCache();
    // Called once per drawn frame: rasters no frame has asked for in a while are let go.
    static void EndFrame();
    // Pixel bytes of the rasters held.
    static size_t cachedBytes();
    // Rounds a wanted raster size up to the step the cache keeps.
    static int QuantizeSize(float pixels);
};

// Box-filtered copy of a straight-alpha picture at another size (weights by alpha, so
// transparent pixels do not darken the edges).
SpriteImage ResampleImage(const SpriteImage& src, int width, int height);

}  // namespace engine
