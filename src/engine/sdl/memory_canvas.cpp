/*
 * Paints draw lists into a surface in memory through SDL's software renderer. The constructor
 * builds surface, renderer and painter in turn, each needing the one before, and the destructor
 * releases them in reverse. Paint passes the list to the painter and flushes, after which the
 * pixel readers look directly at the surface's memory.
 */
#include "engine/sdl/memory_canvas.h"

#include <SDL.h>

#include <cstring>

#include "engine/sdl/sdl_painter.h"

namespace engine {

namespace {
// Used for both the surface and the painter's target format, so the two cannot drift apart.
constexpr Uint32 kWindowFormat = SDL_PIXELFORMAT_RGB888;
}

struct MemoryCanvas::Parts {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
};

MemoryCanvas::MemoryCanvas(int width, int height) : parts_(std::make_unique<Parts>()) {
    // The format of a window's surface on the desktop (blue, green, red and a spare byte), so
    // that pictures are blended and converted here as they are in a window.
    parts_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kWindowFormat);
    // A failed step leaves the later pointers null. The painter comes last, so ready() needs to
    // test nothing else.
    if (!parts_->surface) return;
    parts_->renderer = SDL_CreateSoftwareRenderer(parts_->surface);
    if (parts_->renderer) {
        parts_->painter = std::make_unique<SdlPainter>(parts_->renderer, /*software=*/true);
        parts_->painter->SetTargetFormat(kWindowFormat);
    }
}

MemoryCanvas::~MemoryCanvas() {
    parts_->painter.reset();  // its textures belong to the renderer
    // The renderer draws into the surface without owning it, so it goes first and the surface is
    // freed separately.
    if (parts_->renderer) SDL_DestroyRenderer(parts_->renderer);
    if (parts_->surface) SDL_FreeSurface(parts_->surface);
}

bool MemoryCanvas::ready() const {
    return parts_->painter != nullptr;
}

bool MemoryCanvas::Paint(const DrawList& list, bool full) {
    if (!parts_->painter) return false;
    bool painted = parts_->painter->Paint(list, full);
    // SDL may queue draw commands. Nothing is presented here, so without the flush pixels() and
    // At() could read the picture before it is drawn.
    SDL_RenderFlush(parts_->renderer);
    return painted;
}

std::vector<std::array<int, 4>> MemoryCanvas::Painted() const {
    std::vector<std::array<int, 4>> out;
    if (parts_->painter)
        for (const SDL_Rect& r : parts_->painter->dirty())
            out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

const uint8_t* MemoryCanvas::pixels() const {
    return parts_->surface ? static_cast<const uint8_t*>(parts_->surface->pixels) : nullptr;
}

// Counts whole rows by pitch, including any padding.
size_t MemoryCanvas::bytes() const {
    const SDL_Surface* s = parts_->surface;
    return s ? static_cast<size_t>(s->pitch) * s->h : 0;
}

std::array<int, 3> MemoryCanvas::At(int x, int y) const {
    const SDL_Surface* s = parts_->surface;
    // A point outside the picture reads as black, the same as a black pixel.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0};
    // With a pitch of 40, pixel (2, 1) starts at byte 40 + 8 = 48.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                    static_cast<ptrdiff_t>(x) * 4;
    Uint8 r = 0, g = 0, b = 0;
    Uint32 pixel = 0;
    std::memcpy(&pixel, p, sizeof pixel);
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}

}  // namespace engine
