// Where drawing gets its pictures: the sprite library (SVG content rasterised at the size
// it is drawn) and pictures made in code, which tests and built-in screens register under a
// name. Rasters are kept in memory by name and pixel size, least recently used dropped
// first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/sprite_library.h"

namespace engine {

// What one drawing component last looked up: its sprite's entry and the raster it drew.
// A board at rest draws the same pictures every frame; with this the lookups by name (and
// their locks) run again only when the name, the pictures known or the rasters held change.
struct SpriteMemo {
    std::string name;
    uint64_t sourceGeneration = 0, libraryGeneration = 0;  // 0: nothing kept yet
    const SpriteInfo* info = nullptr;
    // The raster: its name and (rounded) size, and where the cache holds it.
    std::string rasterName;
    int width = 0, height = 0;
    uint64_t cacheGeneration = 0;
    const void* entry = nullptr;
    // Where the transform drawn on and every one above it stood at the last draw: each one
    // and its local values, word for word (floats by their bits), and a count raised each
    // time that changed. The world scale worked out from them is kept with them.
    size_t placementKeyLength = 0;
    std::array<uint32_t, 144> placementKey{};  // 16 levels
    uint64_t placementStamp = 0;
    bool hasScale = false;
    Vector3 scale;
    // The quads the last draw added, and everything they were worked out from.
    bool hasQuads = false;
    size_t quadKeyLength = 0;
    std::array<uint32_t, 64> quadKey{};
    std::vector<DrawItem> quads;
};

// A drawing component's memo, made on its first draw: components nobody draws (a simulated
// game that no one watches) carry a pointer instead of the memo, which keeps them small. A
// copy of a component starts without one.
class SpriteMemoSlot {
  public:
    SpriteMemoSlot() = default;
    SpriteMemoSlot(const SpriteMemoSlot&) {}
    SpriteMemoSlot& operator=(const SpriteMemoSlot&) {
        memo_.reset();
        return *this;
    }
    SpriteMemoSlot(SpriteMemoSlot&&) noexcept = default;
    SpriteMemoSlot& operator=(SpriteMemoSlot&&) noexcept = default;
    ~SpriteMemoSlot() = default;
    SpriteMemo& get() {
        if (!memo_) memo_ = std::make_unique<SpriteMemo>();
        return *memo_;
    }

  private:
    std::unique_ptr<SpriteMemo> memo_;
};

class SpriteSource {
  public:
    // The SVG's own size in pixels, in which nine-slice borders are counted; when the index
    // does not know it, 100 pixels per world unit. On a canvas one source pixel is one
    // reference-resolution unit.
    static Vector2 SourceSize(const SpriteInfo& info);

    // A registered picture first, then the sprite library; null for an unknown name.
    static const SpriteInfo* Find(const std::string& name);
    // The same, kept in a component's memo until the name or the pictures known change.
    static const SpriteInfo* Find(const std::string& name, SpriteMemo& memo);
    // The picture at (about) width x height pixels: sizes are rounded up to a step so that
    // an object growing for a few frames does not rasterise every frame.
    static ImageRef Raster(const std::string& name, int width, int height);
    // The same; while the memo's raster is still held at that size it is taken from there
    // (and counted as drawn, as a lookup by name would).
    static ImageRef Raster(const std::string& name, int width, int height, SpriteMemo& memo);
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

  private:
    static ImageRef Raster(const std::string& name, int width, int height, SpriteMemo* memo);
};

// Box-filtered copy of a straight-alpha picture at another size (weights by alpha, so
// transparent pixels do not darken the edges).
SpriteImage ResampleImage(const SpriteImage& src, int width, int height);

}  // namespace engine
