// Text through SDL_ttf with the system's DejaVu fonts.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/log.h"
#include "engine/render/text_engine.h"

namespace engine {

namespace {
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/local/share/fonts/"};

// Returns the first match in the order of kFontDirs, or an empty string, which Create reads as not
// installed.
std::string FindFont(const char* file) {
    for (const char* dir : kFontDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        if (std::filesystem::exists(p)) return p.string();
    }
    return {};
}

// Keeps two caches under one lock: open fonts by style and size, and rendered lines by style, size
// and text. A line found in the cache does not touch its font, so a font may be closed while its
// lines live on.
class SdlTextEngine : public TextEngine {
  public:
    static std::unique_ptr<TextEngine> Create() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::Warning(std::string("Fonts cannot be used: ") + TTF_GetError());
            return nullptr;
        }
        auto engine = std::make_unique<SdlTextEngine>();
        engine->paths_[0] = FindFont("DejaVuSans.ttf");
        engine->paths_[1] = FindFont("DejaVuSans-Bold.ttf");
        if (engine->paths_[0].empty() && engine->paths_[1].empty()) {
            Log::Warning(
                "DejaVu Sans is not installed (package fonts-dejavu-core): text is not drawn");
            return nullptr;
        }
        // One missing face is replaced by the other, so past this point neither path is empty.
        if (engine->paths_[0].empty()) engine->paths_[0] = engine->paths_[1];
        if (engine->paths_[1].empty()) engine->paths_[1] = engine->paths_[0];
        return engine;
    }

    ~SdlTextEngine() override {
        // An entry whose font could not be opened holds null.
        for (auto& [key, open] : fonts_)
            if (open.font) TTF_CloseFont(open.font);
    }

    FontMetrics Metrics(FontStyle style, int px) override {
        std::lock_guard lock(mutex_);
        TTF_Font* f = Font(style, px);
        // Without a font the numbers are made up from the size, so layout still gets a line
        // height: 20 gives 20, 5, 20 and 20.
        if (!f) return {px, px / 4, px, px};
        // SDL_ttf reports the descent as a negative number; here it is a positive distance.
        return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontHeight(f), TTF_FontLineSkip(f)};
    }

    // Gives 0 for an empty text and also when the font or the measuring fails. Measuring counts as
    // a use of the font size and keeps it open.
    int Measure(FontStyle style, int px, const std::string& text) override {
        if (text.empty()) return 0;
        std::lock_guard lock(mutex_);
        TTF_Font* f = Font(style, px);
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    ImageRef RenderLine(FontStyle style, int px, const std::string& text) override {
        if (text.empty()) return nullptr;
        std::lock_guard lock(mutex_);
        auto key = std::make_tuple(static_cast<int>(style), px, text);
        if (auto it = lines_.find(key); it != lines_.end()) {
            // Both stamps are needed: lastUse orders lines for Trim, lastFrame tells EndFrame how
            // long a line has gone unused.
            it->second.lastUse = ++clock_;
            it->second.lastFrame = frame_;
            return it->second.image;
        }
        TTF_Font* f = Font(style, px);
        if (!f) return nullptr;
        // The key holds no colour, so glyphs are rendered white; the painter multiplies a picture
        // by its corner colours, and one cached line serves different tints.
        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) return nullptr;
        auto image = std::make_shared<SpriteImage>();
        image->width = rgba->w;
        image->height = rgba->h;
        image->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(
                &image->rgba[static_cast<size_t>(y) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        // White everywhere, also where transparent, so scaled edges blend cleanly.
        for (size_t i = 0; i < image->rgba.size(); i += 4)
            image->rgba[i] = image->rgba[i + 1] = image->rgba[i + 2] = 255;
        // The count must match the pixels held in lines_; EndFrame and Trim subtract the same size
        // when they drop a line.
        bytes_ += image->rgba.size();
        lines_[key] = {image, ++clock_, frame_};
        // The new line has the highest lastUse and is the last to go. Even if it went, the local
        // pointer keeps the image alive for the caller.
        Trim();
        return image;
    }

    void EndFrame() override {
        std::lock_guard lock(mutex_);
        ++frame_;
        if (frame_ % 16 != 0) return;  // a sweep now and then is enough
        // A line last used in frame 5 survives the sweep at 80 and goes at 96, being 91 frames
        // old; one from frame 6 is then exactly 90 old and stays until 112.
        std::erase_if(lines_, [&](auto& e) {
            if (frame_ - e.second.lastFrame <= kKeepFrames) return false;
            bytes_ -= e.second.image->rgba.size();
            return true;
        });
        // A font size is opened for every size a text is drawn or fitted at; sizes nothing
        // has used lately are closed again (each holds its own glyph and shaping caches).
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            if (frame_ - it->second.lastFrame > kKeepFrames) {
                if (it->second.font) TTF_CloseFont(it->second.font);
                it = fonts_.erase(it);
            } else {
                ++it;
            }
        }
    }

  private:
    // Lines and font sizes no drawn frame has used for this many frames are let go.
    static constexpr uint64_t kKeepFrames = 90;

    struct Line {
        ImageRef image;
        uint64_t lastUse = 0;
        uint64_t lastFrame = 0;
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastFrame = 0;
        uint64_t lastUse = 0;
    };
    static constexpr size_t kMaxOpenFonts = 8;

    // Finds or opens the font for a style and size, marking it as used. The caller must hold
    // mutex_, and the pointer is good only until a later call or sweep reuses or closes that font.
    TTF_Font* Font(FontStyle style, int px) {
        px = std::clamp(px, 1, 512);
        auto key = std::make_pair(static_cast<int>(style), px);
        if (auto it = fonts_.find(key); it != fonts_.end()) {
            it->second.lastFrame = frame_;
            it->second.lastUse = ++clock_;
            return it->second.font;
        }
        // A text that zooms in asks for a new size on every frame, and fitting a text tries
        // several: past a handful of open sizes, the one used longest ago of the same face
        // is set to the new size instead of opening the face once more.
        TTF_Font* f = nullptr;
        if (fonts_.size() >= kMaxOpenFonts) {
            auto oldest = fonts_.end();
            // Only the same style qualifies, since a resized font keeps its face. With eight
            // regular sizes open and no bold one, a bold request therefore opens a ninth.
            for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
                if (it->first.first == key.first && it->second.font &&
                    (oldest == fonts_.end() || it->second.lastUse < oldest->second.lastUse))
                    oldest = it;
            if (oldest != fonts_.end()) {
                f = oldest->second.font;
                // The old key goes before the resize, or it would still lead to a font that now
                // has another size.
                fonts_.erase(oldest);
                if (TTF_SetFontSize(f, px) != 0) {
                    TTF_CloseFont(f);
                    f = nullptr;
                }
            }
        }
        if (!f) {
            f = TTF_OpenFont(paths_[style == FontStyle::Bold ? 1 : 0].c_str(), px);
            if (f)
                TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            else
                Log::Warning(std::string("Font cannot be opened: ") + TTF_GetError());
        }
        // A failure is stored as null too, so the file is not tried again, nor the warning
        // repeated, on each request while the entry lasts.
        fonts_[key] = {f, frame_, ++clock_};
        return f;
    }

    // Drops the least recently used lines until the rest fit the budget. Images still held
    // elsewhere outlive their entry, so bytes_ counts what the cache holds, not all line images in
    // memory.
    void Trim() {
        // Far more than a page of text needs; the frame sweep keeps it much lower.
        constexpr size_t kBudget = 16u << 20;
        while (bytes_ > kBudget && !lines_.empty()) {
            auto oldest = lines_.begin();
            for (auto it = lines_.begin(); it != lines_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            bytes_ -= oldest->second.image->rgba.size();
            lines_.erase(oldest);
        }
    }

    // Guards the caches and counters. Font and Trim run with it already held and must not lock it
    // again, as it is not recursive.
    std::mutex mutex_;
    std::string paths_[2];
    std::map<std::pair<int, int>, OpenFont> fonts_;
    std::map<std::tuple<int, int, std::string>, Line> lines_;
    size_t bytes_ = 0;
    // Counts uses, not time: it gives fonts and lines a strict order even within one frame.
    uint64_t clock_ = 0;
    uint64_t frame_ = 0;
};

// The initializer is run for its effect: it registers Create while the program starts, and the
// engine itself is made when the factory is called.
[[maybe_unused]] const bool registered = TextEngine::SetFactory(&SdlTextEngine::Create);
}  // namespace

}  // namespace engine
