// Loads the sprite index, renders SVG pictures with librsvg into cairo surfaces and keeps
// the results in memory and in a disk cache keyed by the SVG's content and the pixel size.
#include "engine/sprite_library.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Largest picture edge we agree to render; anything bigger is a caller's mistake.
constexpr int kMaxEdge = 8192;
// Bumped whenever the cache file layout or the pixel conversion changes.
constexpr uint32_t kCacheVersion = 1;
constexpr char kCacheMagic[4] = {'D', 'D', 'S', 'P'};

struct Entry {
    SpriteInfo info;
    std::string svg;    // file content, hashed into the cache key
    uint64_t hash = 0;  // of svg
};

struct State {
    std::mutex mutex;
    std::atomic<uint64_t> generation{1};  // raised by every Load
    fs::path dir;
    std::map<std::string, std::shared_ptr<const Entry>> entries;
    ContentErrors errors;
    bool cacheDirSet = false;
    fs::path cacheDir;
    // Pictures by name and size while something still holds them (the drawing's own cache
    // decides how many stay), so that pictures no longer drawn are freed.
    std::unordered_map<std::string, std::weak_ptr<const SpriteImage>> memory;
    // What Prewarm rendered, held until the next Load or ClearMemoryCache.
    std::vector<std::shared_ptr<const SpriteImage>> warm;
    std::set<std::string> reported;  // names already logged as unknown or broken
    SpriteLibrary::Stats stats;
};

State& state() {
    static State s;
    return s;
}

uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// --- index -------------------------------------------------------------------------------

bool ReadNumbers(const json& j, size_t count, float* out) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// A plain SVG length: a number with no unit or "px", as the game's pictures write their
// width and height. Anything else (other units, percentages, stray characters) is left to
// the full parser, which knows every unit.
std::optional<double> PixelLength(std::string_view text) {
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string_view::npos)
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v > 0)) return std::nullopt;
    return v;
}

// Four numbers apart by spaces or commas, with a positive width and height.
std::optional<Vector2> ViewBoxSize(std::string_view text) {
    double v[4];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
        auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    if (p != end || !(v[2] > 0 && v[3] > 0)) return std::nullopt;
    return Vector2(static_cast<float>(v[2]), static_cast<float>(v[3]));
}

// The picture's own size read from the attributes of its root <svg> element alone, without
// parsing the drawing: loading the sprite index then costs a glance at each file's first
// bytes instead of a full parse (the desktop start and every headless run load the index).
// Gives nothing when the file is anything but the plain case (a doctype with its own
// entities, references in the values, units other than pixels, a duplicate attribute), so
// that the full parser decides and the size always comes out as it would from there.
std::optional<Vector2> RootElementSize(std::string_view svg) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i])))
            ++i;
    };
    auto startsWith = [&](std::string_view what) { return svg.substr(i, what.size()) == what; };
    auto skipPast = [&](std::string_view what) {
        size_t at = svg.find(what, i);
        if (at == std::string_view::npos) return false;
        i = at + what.size();
        return true;
    };
    if (startsWith("\xEF\xBB\xBF")) i += 3;
    for (;;) {
        skipSpace();
        if (startsWith("<?")) {
            if (!skipPast("?>")) return std::nullopt;
        } else if (startsWith("<!--")) {
            if (!skipPast("-->")) return std::nullopt;
        } else if (startsWith("<!DOCTYPE")) {
            size_t close = svg.find('>', i);
            if (close == std::string_view::npos ||
                svg.substr(i, close - i).find('[') != std::string_view::npos)
                return std::nullopt;
            i = close + 1;
        } else {
            break;
        }
    }
    if (!startsWith("<svg")) return std::nullopt;
    i += 4;
    std::map<std::string_view, std::string_view> attributes;
    for (;;) {
        const size_t before = i;
        skipSpace();
        if (i >= svg.size()) return std::nullopt;
        if (svg[i] == '>' || startsWith("/>")) break;
        if (i == before) return std::nullopt;  // "<svgx" or no space between attributes
        const size_t nameStart = i;
        while (i < svg.size() && svg[i] != '=' && svg[i] != '>' && svg[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(svg[i])))
            ++i;
        std::string_view name = svg.substr(nameStart, i - nameStart);
        skipSpace();
        if (name.empty() || i >= svg.size() || svg[i] != '=') return std::nullopt;
        ++i;
        skipSpace();
        if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return std::nullopt;
        const char quote = svg[i++];
        size_t close = svg.find(quote, i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view value = svg.substr(i, close - i);
        if (value.find_first_of("&<") != std::string_view::npos) return std::nullopt;
        if (!attributes.emplace(name, value).second) return std::nullopt;
        i = close + 1;
    }
    auto it = attributes.find("xmlns");
    if (it == attributes.end() || it->second != "http://www.w3.org/2000/svg") return std::nullopt;
    auto w = attributes.find("width");
    auto h = attributes.find("height");
    if (w != attributes.end() && h != attributes.end()) {
        auto pw = PixelLength(w->second);
        auto ph = PixelLength(h->second);
        if (!pw || !ph) return std::nullopt;
        return Vector2(static_cast<float>(*pw), static_cast<float>(*ph));
    }
    // With neither width nor height the picture's size is its viewBox.
    auto box = attributes.find("viewBox");
    if (w != attributes.end() || h != attributes.end() || box == attributes.end())
        return std::nullopt;
    return ViewBoxSize(box->second);
}

// Parses the whole SVG, so that a broken file is reported, and reads its own size.
bool ParseSvgSize(const std::string& svg, Vector2& size, std::string& reason) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        reason =
            std::string("the SVG does not parse: ") + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return false;
    }
    gdouble w = 0, h = 0;
    bool known = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    if (!known) {
        // No absolute width and height: fall back to the viewBox.
        gboolean hasW, hasH, hasViewBox;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &box);
        if (hasViewBox) w = box.width, h = box.height;
    }
    g_object_unref(handle);
    if (!(w > 0 && h > 0)) {
        reason = "the SVG has no size (give it width and height or a viewBox)";
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// One index entry; returns false (with errors added) when the sprite must be left out.
bool ReadEntry(const std::string& name, const json& j, const fs::path& dir,
               SpriteLibrary::SvgRead svgRead, ContentErrors& errors, Entry& entry) {
    const std::string where = "sprites." + name;
    if (!j.is_object()) {
        errors.Add(where, "must be an object with \"file\", \"size\", \"pivot\", \"border\"");
        return false;
    }
    SpriteInfo& info = entry.info;
    info.name = name;
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        std::string at = where;
        at.append(".").append(key);
        float v[4];
        if (key == "file") {
            if (value.is_string() && !value.get<std::string>().empty()) {
                info.file = value.get<std::string>();
            } else {
                errors.Add(at, "must be the SVG file name, relative to the sprites folder");
                ok = false;
            }
        } else if (key == "size") {
            if (ReadNumbers(value, 2, v) && v[0] > 0 && v[1] > 0) {
                info.size = {v[0], v[1]};
            } else {
                errors.Add(at, "must be [width, height] in world units, both above 0");
                ok = false;
            }
        } else if (key == "pivot") {
            if (ReadNumbers(value, 2, v)) {
                info.pivot = {v[0], v[1]};
            } else {
                errors.Add(at, "must be [x, y], 0..1 from the bottom-left");
                ok = false;
            }
        } else if (key == "border") {
            if (ReadNumbers(value, 4, v) && v[0] >= 0 && v[1] >= 0 && v[2] >= 0 && v[3] >= 0) {
                std::copy(v, v + 4, info.border);
            } else {
                errors.Add(at, "must be [left, bottom, right, top] in source pixels, none below 0");
                ok = false;
            }
        } else {
            errors.Add(at, "unknown key (known: file, size, pivot, border)");
            ok = false;
        }
    }
    if (!ok) return false;
    if (info.file.empty()) {
        errors.Add(where, "has no \"file\"");
        return false;
    }
    auto svg = Resources::ReadFile(dir / info.file);
    if (!svg) {
        errors.Add(where + ".file", "cannot read " + (dir / info.file).string());
        return false;
    }
    std::string reason;
    std::optional<Vector2> quick;
    if (svgRead == SpriteLibrary::SvgRead::RootElement) quick = RootElementSize(*svg);
    if (quick) {
        info.sourceSize = *quick;
    } else if (!ParseSvgSize(*svg, info.sourceSize, reason)) {
        errors.Add(where + ".file", info.file + ": " + reason);
        return false;
    }
    const float* b = info.border;
    if (b[0] + b[2] > info.sourceSize.x || b[1] + b[3] > info.sourceSize.y) {
        errors.Add(where + ".border", "borders are wider than the picture itself");
        return false;
    }
    entry.svg = std::move(*svg);
    entry.hash = Fnv1a(entry.svg.data(), entry.svg.size());
    return true;
}

void ReadIndex(const fs::path& dir, SpriteLibrary::SvgRead svgRead,
               std::map<std::string, std::shared_ptr<const Entry>>& entries,
               ContentErrors& errors) {
    const fs::path file = dir / "index.json";
    errors.SetFile(file.string());
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) {
        errors.Add("", "cannot read the sprite index: " + why);
        return;
    }
    json root;
    if (auto at = JsonTooDeepAt(*text)) {
        errors.Add("byte " + std::to_string(*at), JsonTooDeepReason());
        return;
    }
    try {
        root = json::parse(*text);
    } catch (const json::parse_error& e) {
        errors.Add("byte " + std::to_string(e.byte), e.what());
        return;
    }
    if (!root.is_object() || !root.contains("sprites") || !root["sprites"].is_object()) {
        errors.Add("sprites", "the index must be an object with a \"sprites\" object");
        return;
    }
    for (auto& [key, value] : root.items())
        if (key != "sprites") errors.Add(key, "unknown key (known: sprites)");
    for (auto& [name, value] : root["sprites"].items()) {
        Entry entry;
        if (ReadEntry(name, value, dir, svgRead, errors, entry))
            entries[name] = std::make_shared<const Entry>(std::move(entry));
    }
}

// --- pixels ------------------------------------------------------------------------------

// cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel. Blending these
// as straight alpha would darken every soft edge, so the colour is divided back out.
void ToStraightRgba(cairo_surface_t* surface, SpriteImage& image) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    uint8_t* out = image.rgba.data();
    for (int y = 0; y < image.height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x, out += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
            out[3] = static_cast<uint8_t>(a);
        }
    }
}

std::shared_ptr<SpriteImage> Render(const Entry& entry, int width, int height,
                                    std::string& reason) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(entry.svg.data()), entry.svg.size(), &error);
    if (!handle) {
        reason = error ? error->message : "the SVG does not parse";
        if (error) g_error_free(error);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Stretch the picture's own size onto the asked size, whatever its aspect.
    const Vector2 src = entry.info.sourceSize;
    cairo_scale(cr, width / static_cast<double>(src.x), height / static_cast<double>(src.y));
    RsvgRectangle viewport{0, 0, src.x, src.y};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (!ok) {
        reason = error ? error->message : "the SVG does not render";
        if (error) g_error_free(error);
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    std::shared_ptr<SpriteImage> image;
    if (ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        image = std::make_shared<SpriteImage>();
        image->width = width;
        image->height = height;
        ToStraightRgba(surface, *image);
    } else if (ok) {
        reason = cairo_status_to_string(cairo_surface_status(surface));
    }
    cairo_surface_destroy(surface);
    return image;
}

// --- disk cache --------------------------------------------------------------------------

// The file name carries the sprite name and size for people looking into the folder (and
// for pruning); the hash of content, size, cache layout and renderer version decides
// whether it is still valid.
std::string CachePrefix(const std::string& name, int width, int height) {
    std::string safe = name;
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    return safe + "-" + std::to_string(width) + "x" + std::to_string(height) + "-";
}

fs::path CacheFile(const fs::path& dir, const Entry& entry, int width, int height) {
    uint64_t h = entry.hash;
    const uint32_t key[] = {
        static_cast<uint32_t>(width), static_cast<uint32_t>(height), kCacheVersion,
        LIBRSVG_MAJOR_VERSION,        LIBRSVG_MINOR_VERSION,         LIBRSVG_MICRO_VERSION};
    h = Fnv1a(key, sizeof key, h);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return dir / (CachePrefix(entry.info.name, width, height) + hex + ".rgba");
}

// Removes the pictures of an earlier version of the same sprite at the same size, so the
// cache does not grow with every change of the art.
void PruneOlder(const fs::path& file, const std::string& prefix) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string other = it->path().filename().string();
        if (other.size() == file.filename().string().size() && other.starts_with(prefix) &&
            other.ends_with(".rgba") && it->path() != file) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

struct CacheHeader {
    char magic[4];
    uint32_t version, width, height;
};

std::shared_ptr<SpriteImage> ReadCache(const fs::path& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    CacheHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return nullptr;
    if (std::memcmp(header.magic, kCacheMagic, 4) != 0 || header.version != kCacheVersion ||
        header.width != static_cast<uint32_t>(width) ||
        header.height != static_cast<uint32_t>(height))
        return nullptr;
    auto image = std::make_shared<SpriteImage>();
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<size_t>(width) * height * 4);
    if (!in.read(reinterpret_cast<char*>(image->rgba.data()),
                 static_cast<std::streamsize>(image->rgba.size())))
        return nullptr;  // cut short: render again and overwrite it
    return image;
}

// Written to a temporary file in the same folder and renamed over the final name, so a
// reader never sees half a picture. A failure only costs a render on the next start.
void WriteCache(const fs::path& file, const SpriteImage& image) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path tmp =
        file.string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        CacheHeader header{};
        std::memcpy(header.magic, kCacheMagic, 4);
        header.version = kCacheVersion;
        header.width = static_cast<uint32_t>(image.width);
        header.height = static_cast<uint32_t>(image.height);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(image.rgba.data()),
                  static_cast<std::streamsize>(image.rgba.size()));
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
}

// Logs a problem with a sprite once; a renderer asking every frame gets no flood.
void ReportOnce(State& s, const std::string& name, const std::string& message) {
    if (s.reported.insert(name).second) Log::Warning(message);
}

}  // namespace

void SpriteLibrary::Load(const fs::path& spritesDir, SvgRead svgRead) {
    std::map<std::string, std::shared_ptr<const Entry>> entries;
    ContentErrors errors;
    ReadIndex(spritesDir, svgRead, entries, errors);
    for (auto& e : errors.list())
        Log::Warning("sprites: " + e.ToString());

    State& s = state();
    std::lock_guard lock(s.mutex);
    s.dir = spritesDir;
    s.entries = std::move(entries);
    s.errors = std::move(errors);
    s.memory.clear();
    s.warm.clear();
    s.reported.clear();
    s.stats = {};
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t SpriteLibrary::generation() {
    return state().generation.load(std::memory_order_acquire);
}

const ContentErrors& SpriteLibrary::errors() {
    return state().errors;
}

void SpriteLibrary::SetCacheDir(const fs::path& dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.cacheDirSet = true;
    s.cacheDir = dir;
}

fs::path SpriteLibrary::cacheDir() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.cacheDirSet ? s.cacheDir : DefaultCacheDir();
}

fs::path SpriteLibrary::DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "dewdrop" / "sprites";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "dewdrop" / "sprites";
    return {};
}

const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.entries.find(name);
    return it == s.entries.end() ? nullptr : &it->second->info;
}

std::vector<std::string> SpriteLibrary::Names() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> names;
    names.reserve(s.entries.size());
    for (auto& [name, entry] : s.entries)
        names.push_back(name);
    return names;
}

std::shared_ptr<const SpriteImage> SpriteLibrary::Raster(const std::string& name, int width,
                                                         int height) {
    State& s = state();
    std::shared_ptr<const Entry> entry;
    fs::path dir;
    const std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
    {
        std::lock_guard lock(s.mutex);
        auto it = s.entries.find(name);
        if (it == s.entries.end()) {
            ReportOnce(s, name, "sprites: no sprite named \"" + name + "\"");
            return nullptr;
        }
        if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) {
            Log::Warning("sprites: cannot render \"" + name + "\" at " + std::to_string(width) +
                         "x" + std::to_string(height) + " pixels");
            return nullptr;
        }
        if (auto hit = s.memory.find(key); hit != s.memory.end()) {
            if (auto held = hit->second.lock()) {
                ++s.stats.memoryHits;
                return held;
            }
            s.memory.erase(hit);
        }
        entry = it->second;
        dir = s.cacheDirSet ? s.cacheDir : DefaultCacheDir();
    }
    // Reading and rendering run without the lock, so several threads can warm the cache.
    const fs::path file = dir.empty() ? fs::path() : CacheFile(dir, *entry, width, height);
    std::shared_ptr<SpriteImage> image = file.empty() ? nullptr : ReadCache(file, width, height);
    const bool fromDisk = image != nullptr;
    std::string reason;
    if (!image) image = Render(*entry, width, height, reason);
    if (image && !fromDisk && !file.empty()) {
        WriteCache(file, *image);
        PruneOlder(file, CachePrefix(name, width, height));
    }

    std::lock_guard lock(s.mutex);
    if (!image) {
        ReportOnce(
            s, name,
            "sprites: \"" + name + "\" (" + entry->info.file + ") does not render: " + reason);
        return nullptr;
    }
    ++(fromDisk ? s.stats.diskHits : s.stats.rasterised);
    // Another thread may have stored the same picture first; then that one is the picture.
    auto& slot = s.memory[key];
    if (auto held = slot.lock()) return held;
    slot = image;
    return image;
}

std::shared_ptr<const SpriteImage> SpriteLibrary::RasterAtDensity(const std::string& name,
                                                                  float pixelsPerUnit) {
    const SpriteInfo* info = Find(name);
    if (!info) return Raster(name, 0, 0);  // logs the unknown name
    const int w = std::max(1, static_cast<int>(std::lround(info->size.x * pixelsPerUnit)));
    const int h = std::max(1, static_cast<int>(std::lround(info->size.y * pixelsPerUnit)));
    return Raster(name, w, h);
}

void SpriteLibrary::Prewarm(float pixelsPerUnit, int threads) {
    const std::vector<std::string> names = Names();
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min<int>(threads, static_cast<int>(names.size()));
    std::atomic<size_t> next{0};
    std::mutex made;
    std::vector<std::shared_ptr<const SpriteImage>> images;
    auto work = [&] {
        for (size_t i; (i = next++) < names.size();)
            if (auto image = RasterAtDensity(names[i], pixelsPerUnit)) {
                std::lock_guard lock(made);
                images.push_back(std::move(image));
            }
    };
    std::vector<std::jthread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    pool.clear();
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& image : images)
        s.warm.push_back(std::move(image));
}

void SpriteLibrary::ClearMemoryCache() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.memory.clear();
    s.warm.clear();
}

SpriteLibrary::Stats SpriteLibrary::stats() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.stats;
}

}  // namespace engine
