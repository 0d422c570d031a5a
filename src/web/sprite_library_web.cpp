// The sprite library of the browser build. The browser has no SVG renderer, so the
// desktop build's renderer drew every sprite into PNG atlas pages at build time
// (tools/web/atlas.cpp) with the sprite index's values beside them; this reads those and
// cuts a sprite's picture out of its page, resampled to the asked size. A page is PNG, or
// JPEG when it holds only opaque pictures (the index's pageFiles says which).
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/log.h"
#include "engine/render/sprite_source.h"
#include "engine/resources.h"
#include "engine/sdl/image_file.h"
#include "engine/sprite_library.h"

namespace engine {

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The largest edge Raster accepts, in pixels; an ask above it on either side gives null.
constexpr int kMaxEdge = 8192;

// One sprite of the index: x, y, w and h are its rectangle in pixels on its page, counted from the
// page's top-left pixel. Find hands out pointers to info, so entries are left alone between loads.
struct Entry {
    SpriteInfo info;
    int page = 0, x = 0, y = 0, w = 0, h = 0;
};

// What the static methods share. memory holds weak pointers, so a picture stays there just as long
// as a caller or warm owns it; pages and warm own theirs.
struct State {
    std::map<std::string, Entry> entries;
    std::map<int, std::shared_ptr<SpriteImage>> pages;  // decoded on first use
    std::vector<std::string> pageFiles;                 // page-N.png or page-N.jpg
    fs::path atlasDir;
    ContentErrors errors{"sprites"};
    std::map<std::string, std::weak_ptr<const SpriteImage>> memory;
    std::vector<std::shared_ptr<const SpriteImage>> warm;
    std::set<std::string> reported;
    SpriteLibrary::Stats stats;
    uint64_t generation = 1;  // raised by every Load
};

State& state() {
    static State s;
    return s;
}

// at and get throw a json::exception on a missing or mistyped number, which Load catches around
// its whole parse.
Vector2 ReadVector(const json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}

// Gives page n, decoding it on the first ask. The slot is made before the file is read, so a page
// that fails stays in the map as null and is neither read nor warned about again until the next
// Load.
const SpriteImage* Page(State& s, int n) {
    auto it = s.pages.find(n);
    if (it != s.pages.end()) return it->second.get();
    auto& slot = s.pages[n];
    // An index without pageFiles, or with too few of them, falls back on the numbered name: page 3
    // becomes page-3.png.
    const std::string file = n >= 0 && n < static_cast<int>(s.pageFiles.size())
                                 ? s.pageFiles[n]
                                 : "page-" + std::to_string(n) + ".png";
    if (auto image = LoadImageFile(s.atlasDir / file))
        slot = std::make_shared<SpriteImage>(std::move(*image));
    else
        Log::Warning("sprites: atlas page " + std::to_string(n) + " cannot be read");
    return slot.get();
}
}  // namespace

uint64_t SpriteLibrary::generation() {
    return state().generation;
}

// Replaces the whole library. Pointers from Find die here, while pictures already handed out live
// on through their shared_ptr. The atlas is found by going up two levels from spritesDir, so
// x/assets/sprites leads to x/atlas.
void SpriteLibrary::Load(const fs::path& spritesDir, SvgRead) {
    State& s = state();
    // Raised before anything is read, so it changes even when the index turns out to be missing or
    // broken.
    ++s.generation;
    s.entries.clear();
    s.pages.clear();
    s.pageFiles.clear();
    s.errors = ContentErrors("sprites");
    s.memory.clear();
    s.warm.clear();
    s.reported.clear();
    s.stats = {};
    // The atlases lie beside the content: <assets>/../atlas.
    s.atlasDir = spritesDir.parent_path().parent_path() / "atlas";
    auto text = Resources::ReadFile(s.atlasDir / "index.json");
    if (!text) {
        s.errors.Add((s.atlasDir / "index.json").string(), "the sprite atlas is missing");
        Log::Warning("sprites: no atlas index in " + s.atlasDir.string());
        return;
    }
    try {
        json index = json::parse(*text);
        // The staged atlas names each page's file: opaque pages are JPEG.
        if (auto files = index.find("pageFiles"); files != index.end())
            s.pageFiles = files->get<std::vector<std::string>>();
        for (auto& [name, j] : index.at("sprites").items()) {
            Entry e;
            e.info.name = name;
            e.info.file = j.at("file").get<std::string>();
            e.info.size = ReadVector(j.at("size"));
            e.info.pivot = ReadVector(j.at("pivot"));
            for (int i = 0; i < 4; ++i)
                e.info.border[i] = j.at("border").at(i).get<float>();
            e.info.sourceSize = ReadVector(j.at("sourceSize"));
            e.page = j.at("page").get<int>();
            const json& r = j.at("rect");
            e.x = r.at(0).get<int>(), e.y = r.at(1).get<int>();
            e.w = r.at(2).get<int>(), e.h = r.at(3).get<int>();
            s.entries[name] = e;
        }
    } catch (const json::exception& error) {
        // The load is all or nothing: one bad entry drops the sprites read before it, and the
        // lookups then answer as for an empty library.
        s.entries.clear();
        s.errors.Add((s.atlasDir / "index.json").string(), error.what());
        Log::Warning(std::string("sprites: the atlas index does not read: ") + error.what());
    }
}

// Holds what went wrong with the index. Unreadable pages and unknown names go to the log instead.
const ContentErrors& SpriteLibrary::errors() {
    return state().errors;
}
// Cut pictures are kept in memory alone here, so a folder given is ignored and both getters answer
// with an empty path.
void SpriteLibrary::SetCacheDir(const fs::path&) {}
fs::path SpriteLibrary::cacheDir() {
    return {};
}
fs::path SpriteLibrary::DefaultCacheDir() {
    return {};
}

// The pointer aims into the map, whose nodes do not move, so it holds until the next Load. An
// unknown name gives null.
const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
    auto& entries = state().entries;
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second.info;
}

std::vector<std::string> SpriteLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [name, e] : state().entries)
        names.push_back(name);
    return names;
}

// Looks in memory first, then cuts the sprite from its page and resamples it if needed. Null means
// an unknown name, a size out of range or a page that cannot serve the rectangle.
std::shared_ptr<const SpriteImage> SpriteLibrary::Raster(const std::string& name, int width,
                                                         int height) {
    State& s = state();
    auto it = s.entries.find(name);
    if (it == s.entries.end()) {
        // insert reports true for a new name only, so a sprite asked for each frame warns once per
        // Load.
        if (s.reported.insert(name).second)
            Log::Warning("sprites: no sprite named \"" + name + "\"");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) return nullptr;
    // The size is part of the key: star@64x64 and star@128x128 are separate pictures.
    const std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
    // lock fails once the last owner has let go; the picture is then cut anew and takes over the
    // stale key.
    if (auto hit = s.memory.find(key); hit != s.memory.end())
        if (auto held = hit->second.lock()) {
            ++s.stats.memoryHits;
            return held;
        }
    const Entry& e = it->second;
    const SpriteImage* page = Page(s, e.page);
    if (!page || e.x + e.w > page->width || e.y + e.h > page->height) return nullptr;
    SpriteImage cut;
    cut.width = e.w;
    cut.height = e.h;
    // Four bytes a pixel; the cast makes the product size_t before it can overflow an int.
    cut.rgba.resize(static_cast<size_t>(e.w) * e.h * 4);
    // Rows are copied one by one because the page is wider than the cut. On a page 1024 wide, row
    // 2 of a sprite at x 10, y 5 starts at byte (7 * 1024 + 10) * 4 = 28712.
    for (int row = 0; row < e.h; ++row)
        std::copy_n(&page->rgba[(static_cast<size_t>(e.y + row) * page->width + e.x) * 4], e.w * 4,
                    &cut.rgba[static_cast<size_t>(row) * e.w * 4]);
    auto image = std::make_shared<SpriteImage>(
        width == e.w && height == e.h ? std::move(cut) : ResampleImage(cut, width, height));
    ++s.stats.rasterised;
    s.memory[key] = image;
    return image;
}

// Turns world units into pixels: 1.28 units at 100 pixels per unit ask for 128. A side that rounds
// to 0 is raised to 1, since Raster refuses 0.
std::shared_ptr<const SpriteImage> SpriteLibrary::RasterAtDensity(const std::string& name,
                                                                  float pixelsPerUnit) {
    const SpriteInfo* info = Find(name);
    // Raster checks the name before the size, so this call gives null with the once-only warning.
    if (!info) return Raster(name, 0, 0);
    const int w = std::max(1, static_cast<int>(std::lround(info->size.x * pixelsPerUnit)));
    const int h = std::max(1, static_cast<int>(std::lround(info->size.y * pixelsPerUnit)));
    return Raster(name, w, h);
}

// warm owns what is made here; without it the weak entries in memory would expire at once. The
// second argument is not used.
void SpriteLibrary::Prewarm(float pixelsPerUnit, int) {
    for (const std::string& name : Names())
        if (auto image = RasterAtDensity(name, pixelsPerUnit)) state().warm.push_back(image);
}

// Decoded pages stay, so a later Raster cuts again without reading a file. A picture a caller
// still holds is forgotten here, and the next ask makes a second copy.
void SpriteLibrary::ClearMemoryCache() {
    state().memory.clear();
    state().warm.clear();
}

SpriteLibrary::Stats SpriteLibrary::stats() {
    return state().stats;
}

}  // namespace engine
