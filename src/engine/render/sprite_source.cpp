#include "engine/render/sprite_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/log.h"

namespace engine {

namespace {
struct Registered {
    SpriteInfo info;
    ImageRef image;
};

struct CacheEntry {
    ImageRef image;
    uint64_t lastUse = 0;
    uint64_t lastFrame = 0;  // the drawn frame that last asked for it
};

using Key = std::tuple<std::string, int, int>;

// Pictures not drawn lately are let go past this many bytes (the game's first page at
// 720 x 1280 draws from about 4.5 MB of pictures).
constexpr size_t kCacheBudgetBytes = 24u << 20;
// A raster no frame has drawn for this many frames is let go even under the budget: chips
// that pop, particles that shrink and panels that zoom in ask for a new size on many
// frames, and each of those sizes is drawn for a moment only. What is on the screen is
// asked for every frame and stays.
constexpr uint64_t kKeepFrames = 90;

struct SourceState {
    std::mutex mutex;
    // Raised whenever a picture is registered or unregistered: an entry found before may be
    // gone or another.
    std::atomic<uint64_t> generation{1};
    // Raised whenever a raster leaves the cache: a memo's hold on one may be gone.
    uint64_t cacheGeneration = 1;
    std::map<std::string, Registered> registered;
    // Looked up by a key that refers to the name (std::less<>): a frame's lookups copy no
    // names.
    std::map<Key, CacheEntry, std::less<>> cache;
    size_t bytes = 0;
    uint64_t clock = 0;
    uint64_t frame = 0;
    // Sizes asked for without a raster of their own, and the frame that last asked.
    std::map<Key, uint64_t> asked;
    std::set<std::string> unknown;
};

SourceState& State() {
    static SourceState state;
    return state;
}

void Trim(SourceState& s) {
    while (s.bytes > kCacheBudgetBytes && !s.cache.empty()) {
        auto oldest = std::min_element(s.cache.begin(), s.cache.end(), [](auto& a, auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        s.bytes -= oldest->second.image ? oldest->second.image->rgba.size() : 0;
        s.cache.erase(oldest);
        ++s.cacheGeneration;
    }
}

// While a picture changes size from frame to frame (a chip popping, a particle shrinking, a
// panel zooming in) every frame would want a raster of its own, each drawn once. Instead
// the raster of a neighbouring size that the last frame drew is drawn scaled, as long as
// it is no more than half or twice the size; a size asked for on two frames in a row has
// come to rest and gets a raster of its own. Null when there is no such stand-in.
ImageRef StandIn(SourceState& s, const Key& key) {
    const auto& [name, width, height] = key;
    auto asked = s.asked.find(key);
    if (asked != s.asked.end() && asked->second + 1 >= s.frame) return nullptr;  // at rest
    s.asked[key] = s.frame;
    CacheEntry* best = nullptr;
    float bestRatio = 0;
    for (auto it = s.cache.lower_bound(Key{name, 0, 0});
         it != s.cache.end() && std::get<0>(it->first) == name; ++it) {
        CacheEntry& e = it->second;
        // Only what the last frame drew and this one has not: a picture drawn at two sizes
        // at once keeps both.
        if (!e.image || e.lastFrame + 1 != s.frame) continue;
        float rx = static_cast<float>(e.image->width) / width,
              ry = static_cast<float>(e.image->height) / height;
        float ratio = std::max(std::max(rx, 1 / rx), std::max(ry, 1 / ry));
        if (ratio > 2) continue;
        if (!best || ratio < bestRatio) best = &e, bestRatio = ratio;
    }
    if (!best) return nullptr;
    best->lastUse = ++s.clock;
    best->lastFrame = s.frame;
    return best->image;
}

// Remembers where the cache holds a raster, until something leaves the cache.
void Keep(SpriteMemo& memo, const SourceState& s, const std::string& name, int width, int height,
          const CacheEntry& entry) {
    if (memo.rasterName != name) memo.rasterName = name;
    memo.width = width;
    memo.height = height;
    memo.cacheGeneration = s.cacheGeneration;
    memo.entry = &entry;
}

// Forgets the rasters of one picture, keeping the byte count true.
void DropByName(SourceState& s, const std::string& name) {
    if (std::erase_if(s.cache, [&](auto& e) {
            if (std::get<0>(e.first) != name) return false;
            s.bytes -= e.second.image ? e.second.image->rgba.size() : 0;
            return true;
        }))
        ++s.cacheGeneration;
}
}  // namespace

Vector2 SpriteSource::SourceSize(const SpriteInfo& info) {
    constexpr float kPixelsPerUnit = 100;
    Vector2 s = info.sourceSize;
    if (s.x <= 0 || s.y <= 0) s = info.size * kPixelsPerUnit;
    return {std::max(s.x, 1e-3f), std::max(s.y, 1e-3f)};
}

int SpriteSource::QuantizeSize(float pixels) {
    int p = std::max(1, static_cast<int>(std::ceil(pixels - 0.01f)));
    if (p <= 16) return p;
    if (p <= 256) return (p + 3) / 4 * 4;
    return std::min(4096, (p + 15) / 16 * 16);
}

const SpriteInfo* SpriteSource::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    {
        SourceState& s = State();
        std::lock_guard lock(s.mutex);
        auto it = s.registered.find(name);
        if (it != s.registered.end()) return &it->second.info;
    }
    const SpriteInfo* info = SpriteLibrary::Find(name);
    if (!info) {
        // A name the index does not know draws nothing; say so once per name.
        SourceState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.unknown.insert(name).second)
            Log::Warning("No sprite named \"" + name + "\" in the sprite index");
    }
    return info;
}

const SpriteInfo* SpriteSource::Find(const std::string& name, SpriteMemo& memo) {
    // The generations are read before the lookup: a change made while it runs is seen by
    // the next frame's call.
    uint64_t source = State().generation.load(std::memory_order_acquire);
    uint64_t library = SpriteLibrary::generation();
    if (memo.sourceGeneration == source && memo.libraryGeneration == library && memo.name == name)
        return memo.info;
    memo.info = Find(name);
    memo.name = name;
    memo.sourceGeneration = source;
    memo.libraryGeneration = library;
    return memo.info;
}

ImageRef SpriteSource::Raster(const std::string& name, int width, int height) {
    return Raster(name, width, height, nullptr);
}

ImageRef SpriteSource::Raster(const std::string& name, int width, int height, SpriteMemo& memo) {
    return Raster(name, width, height, &memo);
}

ImageRef SpriteSource::Raster(const std::string& name, int width, int height, SpriteMemo* memo) {
    if (name.empty() || width <= 0 || height <= 0) return nullptr;
    width = QuantizeSize(static_cast<float>(width));
    height = QuantizeSize(static_cast<float>(height));
    SourceState& s = State();
    ImageRef registered;
    {
        std::lock_guard lock(s.mutex);
        if (memo && memo->entry && memo->cacheGeneration == s.cacheGeneration &&
            memo->width == width && memo->height == height && memo->rasterName == name) {
            // Still in the cache (nothing has left it since): the same entry a lookup by
            // name would find, counted as drawn the same way.
            auto* e = static_cast<CacheEntry*>(const_cast<void*>(memo->entry));
            e->lastUse = ++s.clock;
            e->lastFrame = s.frame;
            return e->image;
        }
        if (auto it = s.cache.find(std::forward_as_tuple(name, width, height));
            it != s.cache.end()) {
            it->second.lastUse = ++s.clock;
            it->second.lastFrame = s.frame;
            if (memo) Keep(*memo, s, name, width, height, it->second);
            return it->second.image;
        }
        if (ImageRef stand = StandIn(s, Key{name, width, height})) return stand;
        if (auto it = s.registered.find(name); it != s.registered.end())
            registered = it->second.image;
    }
    ImageRef image;
    if (registered) {
        image = registered->width == width && registered->height == height
                    ? registered
                    : std::make_shared<SpriteImage>(ResampleImage(*registered, width, height));
    } else {
        image = SpriteLibrary::Raster(name, width, height);
    }
    if (!image) return nullptr;
    std::lock_guard lock(s.mutex);
    auto& entry = s.cache[Key{name, width, height}];
    if (!entry.image) s.bytes += image->rgba.size();
    entry.image = image;
    entry.lastUse = ++s.clock;
    entry.lastFrame = s.frame;
    s.asked.erase(Key{name, width, height});
    Trim(s);
    // Kept after the trim, which may have let this very raster go.
    if (memo) {
        if (auto it = s.cache.find(std::forward_as_tuple(name, width, height)); it != s.cache.end())
            Keep(*memo, s, name, width, height, it->second);
    }
    return image;
}

void SpriteSource::Register(SpriteInfo info, ImageRef image) {
    SourceState& s = State();
    std::lock_guard lock(s.mutex);
    std::string name = info.name;
    DropByName(s, name);
    s.registered[name] = {std::move(info), std::move(image)};
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

void SpriteSource::Unregister(const std::string& name) {
    SourceState& s = State();
    std::lock_guard lock(s.mutex);
    DropByName(s, name);
    s.registered.erase(name);
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

void SpriteSource::EndFrame() {
    SourceState& s = State();
    std::lock_guard lock(s.mutex);
    ++s.frame;
    if (s.frame % 16 != 0) return;  // a sweep now and then is enough
    std::erase_if(s.asked, [&](auto& e) { return e.second + 1 < s.frame; });
    if (std::erase_if(s.cache, [&](auto& e) {
            if (s.frame - e.second.lastFrame <= kKeepFrames) return false;
            s.bytes -= e.second.image ? e.second.image->rgba.size() : 0;
            return true;
        }))
        ++s.cacheGeneration;
}

size_t SpriteSource::cachedBytes() {
    SourceState& s = State();
    std::lock_guard lock(s.mutex);
    return s.bytes;
}

void SpriteSource::ClearCache() {
    SourceState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.asked.clear();
    s.bytes = 0;
    ++s.cacheGeneration;
}

SpriteImage ResampleImage(const SpriteImage& src, int width, int height) {
    SpriteImage out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    if (src.width <= 0 || src.height <= 0) return out;
    float sx = static_cast<float>(src.width) / width, sy = static_cast<float>(src.height) / height;
    for (int y = 0; y < height; ++y) {
        float fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            float fx0 = x * sx, fx1 = (x + 1) * sx;
            double acc[4] = {0, 0, 0, 0}, area = 0;
            // Area-weighted average of the source pixels under this one; for enlargement
            // the footprint is smaller than a pixel and this becomes bilinear-like.
            float cx0 = fx0, cx1 = fx1, cy0 = fy0, cy1 = fy1;
            if (sx < 1) {
                float c = (fx0 + fx1) * 0.5f;
                cx0 = c - 0.5f;
                cx1 = c + 0.5f;
            }
            if (sy < 1) {
                float c = (fy0 + fy1) * 0.5f;
                cy0 = c - 0.5f;
                cy1 = c + 0.5f;
            }
            for (int py = std::max(0, static_cast<int>(std::floor(cy0)));
                 py < std::min(src.height, static_cast<int>(std::ceil(cy1))); ++py) {
                float wy = std::min(cy1, py + 1.0f) - std::max(cy0, static_cast<float>(py));
                if (wy <= 0) continue;
                for (int px = std::max(0, static_cast<int>(std::floor(cx0)));
                     px < std::min(src.width, static_cast<int>(std::ceil(cx1))); ++px) {
                    float wx = std::min(cx1, px + 1.0f) - std::max(cx0, static_cast<float>(px));
                    if (wx <= 0) continue;
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(py) * src.width + px) * 4];
                    double w = wx * wy, a = p[3] / 255.0;
                    acc[0] += p[0] * a * w;
                    acc[1] += p[1] * a * w;
                    acc[2] += p[2] * a * w;
                    acc[3] += a * w;
                    area += w;
                }
            }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (area <= 0 || acc[3] <= 0) continue;
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(std::clamp(acc[c] / acc[3] + 0.5, 0.0, 255.0));
            o[3] = static_cast<uint8_t>(std::clamp(acc[3] / area * 255.0 + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

}  // namespace engine
