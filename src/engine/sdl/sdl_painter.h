// Puts a draw list on an SDL renderer: quads become triangles for SDL_RenderGeometry,
// batched while the picture stays the same; pictures become textures once and are kept
// while they are alive. On SDL's software renderer, quads that are upright rectangles of
// one colour (nearly everything the game draws) are copied as rectangles instead: that is
// its fast path, and its own turning of such triangle pairs into copies breaks on some
// corner orders.
//
// Only what changed is painted again where the picture on the target survives a present
// (SDL's software renderer keeps it): the new list is compared with the last one item by
// item, and only the boxes of the items that differ are cleared and painted, each item
// clipped to them. An item whose pixels depend on where it is cut (a picture drawn at
// another size than its own) is never cut: the box grows to take it whole. Frames that
// change nothing paint nothing. The still bottom of the picture (the background, the
// board's frame and cells: the items in front that no frame has changed for a while) is
// kept painted in a texture of the target's size and copied pixel for pixel instead of
// being painted again. A picture copied at another size than its own (rasters are made a
// step larger than asked, so most chips are) is stretched once into a texture of the drawn
// size, exactly as SDL would stretch it for that copy, and kept while it is drawn.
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

    // Paints what differs from the last list (everything when `full`); false when nothing
    // did, and the target already shows the list.
    bool Paint(const DrawList& list, bool full = false);
    // Shows the paint: on a window's own surface only the boxes painted are sent.
    void Present(SDL_Window* window);
    // The pixel format of the target, for the texture of the still layers (default: the
    // renderer's first).
    void SetTargetFormat(Uint32 format) { targetFormat_ = format; }
    // The boxes painted by the last Paint (tests, benchmarks).
    const std::vector<SDL_Rect>& dirty() const { return dirty_; }

  private:
    struct Entry {
        std::weak_ptr<const SpriteImage> image;
        SDL_Texture* texture = nullptr;
        uint64_t lastUse = 0;
        int64_t bytes = 0;  // a stretched copy's pixels
    };
    SDL_Texture* TextureFor(const ImageRef& image);
    // The picture's part `src` already stretched to w x h, made once from its texture the
    // way SDL stretches it for a copy at another size, and kept while it is drawn; null
    // when it cannot be made.
    SDL_Texture* StretchedFor(const ImageRef& image, SDL_Texture* texture, const SDL_Rect& src,
                              int w, int h);
    // Whether a copy of `dst` at another size than its picture's comes out the same from
    // the stretched picture: SDL stretches the whole picture unless the clip cuts it.
    bool StretchesWhole(const SDL_Rect& dst) const;
    void Flush();
    // Draws the item as a rectangle copy or fill, when it is one (software renderer only).
    bool DrawAsRect(const DrawItem& item, SDL_Texture* texture);
    void Evict();
    // Paints items [from, end) of the list, in the box when there is one; from > 0 starts
    // with the still layers' copy.
    void PaintItems(const DrawList& list, const SDL_Rect* box, size_t from, size_t end);
    // The boxes where `list` differs from the last list; false when it differs everywhere
    // (another size, another number of items). `first`: the first item that differs. When
    // true, the boxes of the items (itemBoxes_) are the new list's.
    bool Differences(const DrawList& list, std::vector<SDL_Rect>& boxes, size_t& first);
    // The box of every item of the list.
    void MeasureItems(const DrawList& list);
    // Grows the boxes over the items from `from` on that they cut and must be drawn whole.
    void TakeWhole(const DrawList& list, std::vector<SDL_Rect>& boxes, size_t from);
    // The still layers: kept while the list starts with the same items (`partial` and
    // `first` as Differences found them).
    bool StillLayersHold(const DrawList& list, bool partial, size_t first) const;
    void MakeStillLayers(const DrawList& list, size_t count);
    void DropStillLayers();
    bool DrawnAtOwnSize(const DrawItem& item);

    SDL_Renderer* renderer_;
    bool software_;
    std::unordered_map<const SpriteImage*, Entry> textures_;
    // Pictures drawn at another size than their own (a raster made a step larger than the
    // chip it shows): stretching them for every copy is most of a frame's painting.
    struct StretchKey {
        const SpriteImage* image;
        int x, y, w, h, toW, toH;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const;
    };
    std::unordered_map<StretchKey, Entry, StretchHash> stretched_;
    // Sizes asked for once, by the paint that asked: a stretched copy is made when the same
    // size is asked for again within kStretchKeepPaints paints, and goes when it has not been
    // drawn for as long; all of them together hold at most kStretchedBytes.
    std::unordered_map<StretchKey, uint64_t, StretchHash> stretchAsked_;
    size_t stretchedBytes_ = 0;
    static constexpr uint64_t kStretchKeepPaints = 60;
    static constexpr size_t kStretchedBytes = size_t(2) << 20;
    int targetW_ = 0, targetH_ = 0;  // the size of what is being painted
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchClipped_ = false;
    SDL_Rect batchClip_{0, 0, 0, 0};
    uint64_t paintCount_ = 0;
    DrawList last_;
    std::vector<SDL_Rect> itemBoxes_;  // each item's box on the target, for the last list
    std::vector<size_t> changed_;      // the items that differ from the last list
    bool lastValid_ = false;
    std::vector<SDL_Rect> dirty_;
    Uint32 targetFormat_ = 0;
    SDL_Texture* still_ = nullptr;      // the first stillCount_ items, painted
    std::vector<DrawItem> stillItems_;  // those items
    uint64_t stillMadeAt_ = 0;          // the paint that made it
    int still_w_ = 0, still_h_ = 0;
    SDL_Rect box_{0, 0, 0, 0};  // the box being painted (when not painting everything)
    bool boxed_ = false;
};

}  // namespace engine
