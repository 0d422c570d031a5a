// Puts a draw list on an SDL renderer: quads become triangles for SDL_RenderGeometry,
// batched while the picture stays the same; pictures become textures once and are kept
// while they are alive. On SDL's software renderer, quads that are upright rectangles of
// one colour (nearly everything the game draws) are copied as rectangles instead: that is
// its fast path, and its own turning of such triangle pairs into copies breaks on some
// corner orders.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class SdlPainter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer, bool software = false)
        : renderer_(renderer), software_(software) {}
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void Paint(const DrawList& list);

  private:
    struct Entry {
        std::weak_ptr<const SpriteImage> image;
        SDL_Texture* texture = nullptr;
        uint64_t lastUse = 0;
    };
    SDL_Texture* TextureFor(const ImageRef& image);
    void Flush();
    // Draws the item as a rectangle copy or fill, when it is one (software renderer only).
    bool DrawAsRect(const DrawItem& item, SDL_Texture* texture);
    void Evict();

    SDL_Renderer* renderer_;
    bool software_;
    std::unordered_map<const SpriteImage*, Entry> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchClipped_ = false;
    SDL_Rect batchClip_{0, 0, 0, 0};
    uint64_t paintCount_ = 0;
};

}  // namespace engine
