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

#include "engine/content_error.h"
#include "engine/math.h"

namespace engine {

struct SpriteInfo {
    std::string name;
    std::string file;           // SVG file, relative to assets/sprites/
    Vector2 size{1, 1};         // world units (the board uses 0.7 per cell)
    Vector2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left
    // Nine-slice borders in source pixels of the SVG's own size: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
    // The SVG's own size in pixels (its width and height); nine-slice borders are in these.
    Vector2 sourceSize{0, 0};

    bool nineSlice() const {
        return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0;
    }
};

// Straight (not premultiplied) RGBA8 pixels, rows from the top.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class SpriteLibrary {
  public:
    // What the library has done since the last Load: how often a picture had to be
    // rendered from its SVG, and how often it came from the disk or the memory cache.
    struct Stats {
        int rasterised = 0;
        int diskHits = 0;
        int memoryHits = 0;
    };

    // How much of each SVG Load reads. RootElement takes the picture's size from its root
    // element (the full parser is asked only when that element is out of the ordinary), so
    // a file broken further in is found when it is first rendered; Whole parses every file
    // so that each broken one is reported at load, as `dewdrop check` wants.
    enum class SvgRead { RootElement, Whole };

    // Reads the index; problems are logged and the sprite is left out.
    static void Load(const std::filesystem::path& spritesDir,
                     SvgRead svgRead = SvgRead::RootElement);
    // The problems the last Load found (file, JSON path, reason), for `dewdrop check`.
    static const ContentErrors& errors();
    // Where rasterised pictures are cached (e.g. ~/.cache/dewdrop/sprites). An empty path
    // turns the disk cache off. Until it is set, the default of DefaultCacheDir() is used.
    static void SetCacheDir(const std::filesystem::path& dir);
    static std::filesystem::path cacheDir();
    // $XDG_CACHE_HOME/dewdrop/sprites, else ~/.cache/dewdrop/sprites, else empty.
    static std::filesystem::path DefaultCacheDir();

    // Valid until the next Load.
    static const SpriteInfo* Find(const std::string& name);
    // Raised by every Load: an entry found before a change of this number may be gone.
    static uint64_t generation();
    static std::vector<std::string> Names();
    // The picture of a sprite rasterised to width x height pixels (the whole picture
    // stretched to fill exactly that size), from the cache when it is there; null (and one
    // log line per name) for an unknown name or a file that does not render.
    static std::shared_ptr<const SpriteImage> Raster(const std::string& name, int width,
                                                     int height);
    // The same at a pixel density: the sprite's world size times pixelsPerUnit, rounded.
    static std::shared_ptr<const SpriteImage> RasterAtDensity(const std::string& name,
                                                              float pixelsPerUnit);

    // Renders every sprite at a pixel density into the memory and disk caches on `threads`
    // threads (0: one per processor), e.g. while the loading page shows. Do not Load while
    // it runs.
    static void Prewarm(float pixelsPerUnit, int threads = 0);

    // Forgets the pictures held in memory (the disk cache stays), as a new start would.
    static void ClearMemoryCache();
    static Stats stats();
};

}  // namespace engine
