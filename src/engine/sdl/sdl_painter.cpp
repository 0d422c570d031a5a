#include "engine/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

// The rectangle a draw item's corners span on the screen.
struct Span {
    float x0, x1, y0, y1;
};
Span ScreenSpan(const DrawItem& item) {
    Span s{item.v[0].position.x, item.v[0].position.x, item.v[0].position.y, item.v[0].position.y};
    for (const DrawVertex& v : item.v) {
        s.x0 = std::min(s.x0, v.position.x);
        s.x1 = std::max(s.x1, v.position.x);
        s.y0 = std::min(s.y0, v.position.y);
        s.y1 = std::max(s.y1, v.position.y);
    }
    return s;
}

// Every corner on the left or right and on the top or bottom edge of its span: an upright
// rectangle on the screen, whatever its picture does inside.
bool Upright(const DrawItem& item, const Span& s) {
    for (const DrawVertex& v : item.v)
        if ((v.position.x != s.x0 && v.position.x != s.x1) ||
            (v.position.y != s.y0 && v.position.y != s.y1))
            return false;
    return true;
}
bool Upright(const DrawItem& item) {
    return Upright(item, ScreenSpan(item));
}

// A picture turned by a quarter: corners in one screen column read different columns of it.
bool SwapsAxes(const DrawItem& item) {
    for (const DrawVertex& a : item.v)
        for (const DrawVertex& b : item.v)
            if (a.position.x == b.position.x && a.uv.x != b.uv.x) return true;
    return false;
}

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out = nullptr) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return false;
    if (out) *out = r;
    return true;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

const int kFirstHalf[3] = {0, 1, 2}, kSecondHalf[3] = {0, 2, 3};
Uint8 To8(float v) {
    // The value is clamped to 0..255 first, so adding a half and truncating rounds to the
    // nearest; kept in this form so every colour stays the byte it has always been.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Gives fully transparent pixels the colour of their visible neighbours, so that linear
// filtering does not pull a dark rim into the edges of straight-alpha pictures. Two rings
// of pixels around the visible ones take a colour: the first from the picture, the second
// from what the first left. The result is written to `out` (rows `pitch` bytes apart); the
// second pass reads the first one's rows from copies of two rows, not of the whole picture.
void BleedColour(const SpriteImage& img, uint8_t* out, size_t pitch) {
    const int w = img.width, h = img.height;
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out + y * pitch, img.rgba.data() + y * stride, stride);
    std::vector<uint8_t> above(stride), here(stride);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            // The rows y-1, y, y+1 as this pass reads them (null outside the picture).
            const uint8_t* rows[3];
            if (pass == 0) {
                for (int r = 0; r < 3; ++r) {
                    int ny = y + r - 1;
                    rows[r] = ny < 0 || ny >= h ? nullptr : img.rgba.data() + ny * stride;
                }
            } else {
                std::swap(above, here);  // the first pass's row y-1, copied last time
                std::copy_n(out + y * pitch, stride, here.data());
                rows[0] = y > 0 ? above.data() : nullptr;
                rows[1] = here.data();
                rows[2] = y + 1 < h ? out + (y + 1) * pitch : nullptr;
            }
            for (int x = 0; x < w; ++x) {
                if (rows[1][x * 4 + 3] != 0) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint8_t* row = rows[dy + 1];
                    if (!row) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx;
                        if (nx < 0 || nx >= w) continue;
                        const uint8_t* p = row + static_cast<ptrdiff_t>(nx) * 4;
                        if (p[3] == 0 && !(pass > 0 && (p[0] | p[1] | p[2]))) continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                uint8_t* d =
                    out + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 4;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(sum[c] / n);
            }
        }
    }
}
}  // namespace

SdlPainter::~SdlPainter() {
    DropStillLayers();
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : stretched_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

size_t SdlPainter::StretchHash::operator()(const StretchKey& k) const {
    size_t h = std::hash<const void*>()(k.image);
    for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

bool SdlPainter::StretchesWhole(const SDL_Rect& dst) const {
    // A copy that reaches past the edge of the target is stretched whole and then cut.
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > targetW_ || dst.y + dst.h > targetH_) return true;
    // Inside the target a clip that cuts the copy makes SDL stretch only the part that shows,
    // which samples the picture elsewhere.
    return !batchClipped_ || Contains(batchClip_, dst);
}

SDL_Texture* SdlPainter::StretchedFor(const ImageRef& image, SDL_Texture* texture,
                                      const SDL_Rect& src, int w, int h) {
    const StretchKey key{image.get(), src.x, src.y, src.w, src.h, w, h};
    auto it = stretched_.find(key);
    if (it != stretched_.end()) {
        if (it->second.image.lock() == image) {
            it->second.lastUse = paintCount_;
            return it->second.texture;
        }
        stretchedBytes_ -= size_t(it->second.bytes);
        SDL_DestroyTexture(it->second.texture);
        stretched_.erase(it);
    }
    // Only a size drawn again soon is kept: a picture growing or shrinking frame by frame (a
    // page sliding in, a chip bursting) would make a copy a frame, each used once.
    auto [asked, first] = stretchAsked_.try_emplace(key, paintCount_);
    const bool again = !first && paintCount_ - asked->second <= kStretchKeepPaints;
    asked->second = paintCount_;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (!again || stretchedBytes_ + bytes > kStretchedBytes) return nullptr;
    stretchAsked_.erase(asked);
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    void* from = nullptr;
    void* to = nullptr;
    int fromPitch = 0, toPitch = 0;
    bool made = false;
    if (SDL_LockTexture(texture, nullptr, &from, &fromPitch) == 0) {
        if (SDL_LockTexture(t, nullptr, &to, &toPitch) == 0) {
            SDL_Surface* a = SDL_CreateRGBSurfaceWithFormatFrom(
                from, image->width, image->height, 32, fromPitch, SDL_PIXELFORMAT_RGBA32);
            SDL_Surface* b =
                SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, SDL_PIXELFORMAT_RGBA32);
            // The same stretch SDL makes of the picture for each such copy.
            SDL_Rect part = src;
            made = a && b && SDL_SoftStretchLinear(a, &part, b, nullptr) == 0;
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
            SDL_UnlockTexture(t);
        }
        SDL_UnlockTexture(texture);
    }
    if (!made) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    stretched_[key] = {image, t, paintCount_, static_cast<int64_t>(bytes)};
    stretchedBytes_ += bytes;
    return t;
}

SDL_Texture* SdlPainter::TextureFor(const ImageRef& image) {
    auto it = textures_.find(image.get());
    if (it != textures_.end()) {
        if (it->second.image.lock() == image) {
            it->second.lastUse = paintCount_;
            return it->second.texture;
        }
        SDL_DestroyTexture(it->second.texture);  // a new picture at a freed one's address
        textures_.erase(it);
    }
    // On the software renderer a streaming texture's pixels are the texture itself: the
    // picture is written straight into them, with no copy of it on the way (a picture of
    // the screen's size is megabytes). Other renderers keep a second copy for a streaming
    // texture, so they take a static one and the picture through a copy.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          image->width, image->height);
    if (!t) return nullptr;
    void* locked = nullptr;
    int pitch = 0;
    if (software_ && SDL_LockTexture(t, nullptr, &locked, &pitch) == 0) {
        BleedColour(*image, static_cast<uint8_t*>(locked), static_cast<size_t>(pitch));
        SDL_UnlockTexture(t);
    } else {
        std::vector<uint8_t> pixels(image->rgba.size());
        BleedColour(*image, pixels.data(), static_cast<size_t>(image->width) * 4);
        SDL_UpdateTexture(t, nullptr, pixels.data(), image->width * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[image.get()] = {image, t, paintCount_};
    return t;
}

bool SdlPainter::DrawAsRect(const DrawItem& item, SDL_Texture* texture) {
    // An upright rectangle: every corner lies on the left or right edge and on the top or
    // bottom edge, one corner each, and the texture coordinates follow the same edges.
    const auto [x0, x1, y0, y1] = ScreenSpan(item);
    if (x1 <= x0 || y1 <= y0) return true;  // nothing to see
    float u[2] = {0, 0}, w[2] = {0, 0};     // texture coordinates of left/right, top/bottom
    int corners = 0;
    for (const DrawVertex& v : item.v) {
        bool right = v.position.x == x1, bottom = v.position.y == y1;
        if (!right && v.position.x != x0) return false;
        if (!bottom && v.position.y != y0) return false;
        int bit = 1 << (int(right) * 2 + int(bottom));
        if (corners & bit) return false;
        corners |= bit;
        u[right] = v.uv.x;
        w[bottom] = v.uv.y;
    }
    if (corners != 15) return false;
    for (const DrawVertex& v : item.v) {
        bool right = v.position.x == x1, bottom = v.position.y == y1;
        if (v.uv.x != u[right] || v.uv.y != w[bottom]) return false;
        const Color& c = v.color;
        const Color& c0 = item.v[0].color;
        if (c.r != c0.r || c.g != c0.g || c.b != c0.b || c.a != c0.a) return false;
    }
    const Color& c = item.v[0].color;
    // Whole pixels, edges rounded on their own: pieces that meet (the parts of a sliced
    // frame) meet on the screen too, with no seam and no overlap.
    int dx0 = static_cast<int>(std::lround(x0)), dx1 = static_cast<int>(std::lround(x1)),
        dy0 = static_cast<int>(std::lround(y0)), dy1 = static_cast<int>(std::lround(y1));
    if (dx1 <= dx0 || dy1 <= dy0) return true;
    SDL_Rect dst{dx0, dy0, dx1 - dx0, dy1 - dy0};
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
        SDL_RenderFillRect(renderer_, &dst);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    int flip = SDL_FLIP_NONE;
    if (u[0] > u[1]) flip |= SDL_FLIP_HORIZONTAL;
    if (w[0] > w[1]) flip |= SDL_FLIP_VERTICAL;
    int sx0 = static_cast<int>(std::lround(std::min(u[0], u[1]) * tw)),
        sx1 = static_cast<int>(std::lround(std::max(u[0], u[1]) * tw)),
        sy0 = static_cast<int>(std::lround(std::min(w[0], w[1]) * th)),
        sy1 = static_cast<int>(std::lround(std::max(w[0], w[1]) * th));
    sx0 = std::clamp(sx0, 0, tw);
    sx1 = std::clamp(sx1, 0, tw);
    sy0 = std::clamp(sy0, 0, th);
    sy1 = std::clamp(sy1, 0, th);
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    if (flip == SDL_FLIP_NONE && (src.w != dst.w || src.h != dst.h) && StretchesWhole(dst))
        if (SDL_Texture* stretched = StretchedFor(item.image, texture, src, dst.w, dst.h)) {
            texture = stretched;
            src = {0, 0, dst.w, dst.h};
        }
    SDL_SetTextureColorMod(texture, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(texture, To8(c.a));
    SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
    // Triangles of the same picture take their colour from their corners alone.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

void SdlPainter::Flush() {
    if (!vertices_.empty())
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlPainter::Evict() {
    // Pictures no longer alive, or not drawn for a while, give their texture back.
    auto sweep = [this](auto& textures, uint64_t keep, size_t* bytes) {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.image.expired() || paintCount_ - it->second.lastUse > keep) {
                if (bytes) *bytes -= size_t(it->second.bytes);
                SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(textures_, 180, nullptr);
    sweep(stretched_, kStretchKeepPaints, &stretchedBytes_);
    std::erase_if(stretchAsked_,
                  [this](const auto& e) { return paintCount_ - e.second > kStretchKeepPaints; });
}

namespace {
bool SameItem(const DrawItem& a, const DrawItem& b) {
    if (a.kind != b.kind || a.image != b.image) return false;
    if (a.kind == DrawKind::Clear) {
        const Color &x = a.clearColor, &y = b.clearColor;
        return x.r == y.r && x.g == y.g && x.b == y.b;
    }
    if (a.clipped != b.clipped) return false;
    if (a.clipped && !std::equal(std::begin(a.clip), std::end(a.clip), std::begin(b.clip)))
        return false;
    for (size_t i = 0; i < a.v.size(); ++i) {
        const DrawVertex &p = a.v[i], &q = b.v[i];
        if (p.position.x != q.position.x || p.position.y != q.position.y || p.uv.x != q.uv.x ||
            p.uv.y != q.uv.y || p.color.r != q.color.r || p.color.g != q.color.g ||
            p.color.b != q.color.b || p.color.a != q.color.a)
            return false;
    }
    return true;
}

// Every pixel the item may touch, with a pixel to spare for rounding and filtering; empty
// (w = 0) when it touches none of the target.
SDL_Rect ItemBox(const DrawItem& item, const SDL_Rect& target, bool software) {
    if (item.kind == DrawKind::Clear) return target;
    const Span span = ScreenSpan(item);
    const auto& [x0, x1, y0, y1] = span;
    // A quarter-turned picture is drawn as two triangles, not copied.
    const bool upright = software && Upright(item, span) && !(item.image && SwapsAxes(item));
    auto clampi = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    SDL_Rect box{clampi(std::floor(x0)) - 1, clampi(std::floor(y0)) - 1, 0, 0};
    box.w = clampi(std::ceil(x1)) + 1 - box.x;
    box.h = clampi(std::ceil(y1)) + 1 - box.y;
    if (upright) {
        // Copied as a rectangle with its edges rounded: exactly these pixels.
        box.x = clampi(std::round(x0));
        box.y = clampi(std::round(y0));
        box.w = clampi(std::round(x1)) - box.x;
        box.h = clampi(std::round(y1)) - box.y;
    }
    if (item.clipped) {
        SDL_Rect clip{clampi(std::floor(item.clip[0])) - 1, clampi(std::floor(item.clip[1])) - 1, 0,
                      0};
        clip.w = clampi(std::ceil(item.clip[2])) + 1 - clip.x;
        clip.h = clampi(std::ceil(item.clip[3])) + 1 - clip.y;
        if (!Intersect(box, clip, &box)) return {0, 0, 0, 0};
    }
    SDL_Rect out{0, 0, 0, 0};
    Intersect(box, target, &out);
    return out;
}

// Boxes closer than this many pixels of overhead are painted as one.
constexpr int kMergeSlack = 4096;
constexpr size_t kMaxBoxes = 8;

void AddBox(std::vector<SDL_Rect>& boxes, SDL_Rect box) {
    if (box.w <= 0 || box.h <= 0) return;
    // Boxes that overlap, or would cost little more as one, are merged (again and again,
    // since a grown box may reach others).
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            SDL_Rect u = Union(boxes[i], box);
            long joined = long(u.w) * u.h;
            long apart = long(boxes[i].w) * boxes[i].h + long(box.w) * box.h;
            if (Intersect(boxes[i], box) || joined - apart <= kMergeSlack) {
                box = u;
                boxes.erase(boxes.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    boxes.push_back(box);
    if (boxes.size() > kMaxBoxes) {
        SDL_Rect all = boxes[0];
        for (const SDL_Rect& b : boxes)
            all = Union(all, b);
        boxes.assign(1, all);
    }
}
}  // namespace

bool SdlPainter::DrawnAtOwnSize(const DrawItem& item) {
    // A plain rectangle, or a picture copied pixel for pixel, looks the same whether it is
    // drawn whole or in pieces.
    if (item.kind == DrawKind::Clear) return true;
    if (!software_) return false;
    const Span span = ScreenSpan(item);
    const auto& [x0, x1, y0, y1] = span;
    if (!Upright(item, span)) return false;
    if (!item.image) return true;
    if (SwapsAxes(item)) return false;
    float u0 = item.v[0].uv.x, u1 = u0, w0 = item.v[0].uv.y, w1 = w0;
    for (const DrawVertex& v : item.v) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
        w0 = std::min(w0, v.uv.y);
        w1 = std::max(w1, v.uv.y);
    }
    long dw = std::lround(x1) - std::lround(x0), dh = std::lround(y1) - std::lround(y0);
    long sw = std::lround(u1 * item.image->width) - std::lround(u0 * item.image->width);
    long sh = std::lround(w1 * item.image->height) - std::lround(w0 * item.image->height);
    return dw == sw && dh == sh;
}

bool SdlPainter::Differences(const DrawList& list, std::vector<SDL_Rect>& boxes, size_t& first) {
    boxes.clear();
    changed_.clear();
    first = 0;
    if (!lastValid_ || list.width != last_.width || list.height != last_.height) return false;
    const size_t common = std::min(list.items.size(), last_.items.size());
    while (first < common && SameItem(list.items[first], last_.items[first]))
        ++first;
    if (list.items.size() != last_.items.size()) return false;
    const SDL_Rect target{0, 0, list.width, list.height};
    for (size_t i = first; i < list.items.size(); ++i) {
        const DrawItem &now = list.items[i], &was = last_.items[i];
        if (SameItem(now, was)) continue;
        if (now.kind == DrawKind::Clear || was.kind == DrawKind::Clear) return false;
        // An item that stayed keeps its box; one that changed has its old and new ones
        // painted, and the new one is kept for the next frame.
        AddBox(boxes, itemBoxes_[i]);
        itemBoxes_[i] = ItemBox(now, target, software_);
        AddBox(boxes, itemBoxes_[i]);
        changed_.push_back(i);
    }
    return true;
}

void SdlPainter::MeasureItems(const DrawList& list) {
    const SDL_Rect target{0, 0, list.width, list.height};
    itemBoxes_.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i)
        itemBoxes_[i] = ItemBox(list.items[i], target, software_);
}

void SdlPainter::TakeWhole(const DrawList& list, std::vector<SDL_Rect>& boxes, size_t from) {
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = from; i < list.items.size(); ++i) {
            const DrawItem& item = list.items[i];
            const SDL_Rect& box = itemBoxes_[i];
            if (box.w <= 0) continue;
            for (const SDL_Rect& b : boxes)
                if (Intersect(b, box) && !Contains(b, box) && !DrawnAtOwnSize(item)) {
                    AddBox(boxes, box);
                    grown = true;
                    break;
                }
            if (grown) break;
        }
    }
}

bool SdlPainter::StillLayersHold(const DrawList& list, bool partial, size_t first) const {
    if (!still_ || stillItems_.size() > list.items.size()) return false;
    // The last list started with them (or they were dropped), and this one starts as it did.
    if (partial && first >= stillItems_.size()) return true;
    for (size_t i = 0; i < stillItems_.size(); ++i)
        if (!SameItem(stillItems_[i], list.items[i])) return false;
    return true;
}

void SdlPainter::DropStillLayers() {
    if (still_) SDL_DestroyTexture(still_);
    still_ = nullptr;
    stillItems_.clear();
}

void SdlPainter::MakeStillLayers(const DrawList& list, size_t count) {
    DropStillLayers();
    Uint32 format = targetFormat_;
    if (format == 0) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.num_texture_formats == 0) return;
        format = info.texture_formats[0];
    }
    still_ =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, list.width, list.height);
    if (!still_) return;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, still_) != 0) {
        DropStillLayers();
        return;
    }
    PaintItems(list, nullptr, 0, count);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
    stillItems_.assign(list.items.begin(), list.items.begin() + static_cast<long>(count));
    stillMadeAt_ = paintCount_;
}

bool SdlPainter::Paint(const DrawList& list, bool full) {
    ++paintCount_;
    dirty_.clear();
    const SDL_Rect target{0, 0, list.width, list.height};
    std::vector<SDL_Rect> boxes;
    size_t first = 0;
    bool partial = !full && Differences(list, boxes, first);
    if (partial && boxes.empty()) return false;
    if (!partial) MeasureItems(list);
    size_t from = 0;
    if (software_) {
        if (!StillLayersHold(list, partial, first) ||
            (still_ && (still_w_ != list.width || still_h_ != list.height)))
            DropStillLayers();
        // The items in front that this frame left as they were become the still layers;
        // made again at most twice a second while the game keeps changing them.
        if (first > 16 && first > stillItems_.size() + 16 && first < list.items.size() &&
            (!still_ || paintCount_ - stillMadeAt_ >= 30)) {
            MakeStillLayers(list, first);
            still_w_ = list.width;
            still_h_ = list.height;
        }
        if (still_) from = stillItems_.size();
    }
    if (partial && software_) {
        TakeWhole(list, boxes, from);
    } else {
        boxes.assign(1, target);
    }
    // Boxes that together cover most of the screen: one paint is cheaper.
    long area = 0;
    for (const SDL_Rect& b : boxes)
        area += long(b.w) * b.h;
    if (area * 10 >= long(target.w) * target.h * 7) boxes.assign(1, target);
    for (const SDL_Rect& b : boxes) {
        bool whole = b.x == 0 && b.y == 0 && b.w == target.w && b.h == target.h;
        PaintItems(list, whole ? nullptr : &b, from, list.items.size());
    }
    dirty_ = boxes;
    if (partial) {
        // The same number of items, and only these differ.
        for (size_t i : changed_)
            last_.items[i] = list.items[i];
    } else {
        last_ = list;
    }
    lastValid_ = true;
    // A texture goes as soon as its picture does (a page left, a size no longer drawn):
    // looking costs a few hundred checks of a pointer.
    Evict();
    return true;
}

void SdlPainter::Present(SDL_Window* window) {
    if (software_ && window && !dirty_.empty()) {
        // The software renderer draws straight onto the window's surface: only the boxes
        // painted need to reach the screen.
        SDL_RenderFlush(renderer_);
        if (SDL_GetWindowSurface(window) &&
            SDL_UpdateWindowSurfaceRects(window, dirty_.data(), static_cast<int>(dirty_.size())) ==
                0)
            return;
    }
    SDL_RenderPresent(renderer_);
}

void SdlPainter::PaintItems(const DrawList& list, const SDL_Rect* box, size_t from, size_t end) {
    boxed_ = box != nullptr;
    if (box) box_ = *box;
    targetW_ = list.width;
    targetH_ = list.height;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batchTexture_ = nullptr;
    batchClipped_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (from > 0 && still_) {
        // The still layers, pixel for pixel, in place of their items.
        SDL_RenderCopy(renderer_, still_, box ? box : nullptr, box ? box : nullptr);
    }
    if (boxed_) {
        batchClipped_ = true;
        batchClip_ = box_;
        SDL_RenderSetClipRect(renderer_, &box_);
    }
    for (size_t index = from; index < end; ++index) {
        const DrawItem& item = list.items[index];
        if (boxed_ && !Intersect(itemBoxes_[index], box_)) continue;
        if (item.kind == DrawKind::Clear) {
            Flush();
            const Color& c = item.clearColor;
            SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), 255);
            if (boxed_) {
                // The clear of a box: its pixels replaced, as a clear of the whole would.
                SDL_RenderSetClipRect(renderer_, &box_);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, &box_);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                batchClipped_ = true;
                batchClip_ = box_;
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
                batchClipped_ = false;
                SDL_RenderClear(renderer_);
            }
            continue;
        }
        SDL_Texture* tex = item.image ? TextureFor(item.image) : nullptr;
        if (item.image && !tex) continue;
        bool clipped = item.clipped || boxed_;
        SDL_Rect clip{0, 0, 0, 0};
        if (item.clipped) {
            int x0 = static_cast<int>(std::lround(item.clip[0])),
                y0 = static_cast<int>(std::lround(item.clip[1]));
            clip = {x0, y0, static_cast<int>(std::lround(item.clip[2])) - x0,
                    static_cast<int>(std::lround(item.clip[3])) - y0};
            if (boxed_ && !Intersect(clip, box_, &clip)) continue;
        } else if (boxed_) {
            clip = box_;
        }
        bool clipChanged = clipped != batchClipped_ ||
                           (clipped && (clip.x != batchClip_.x || clip.y != batchClip_.y ||
                                        clip.w != batchClip_.w || clip.h != batchClip_.h));
        if (tex != batchTexture_ || clipChanged) {
            Flush();
            batchTexture_ = tex;
        }
        if (clipChanged) {
            batchClipped_ = clipped;
            batchClip_ = clip;
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        }
        if (software_) {
            // Rectangles are drawn on their own, in their turn among the triangles.
            Flush();
            batchTexture_ = nullptr;
            if (DrawAsRect(item, tex)) continue;
            batchTexture_ = tex;
            if (Upright(item)) {
                // SDL's software renderer takes two triangles of one call that make an upright
                // rectangle for a plain copy of the picture, read unturned, so a picture turned
                // by a quarter would come out mirrored: each triangle goes on its own.
                for (const DrawVertex& v : item.v)
                    vertices_.push_back(
                        {{v.position.x, v.position.y},
                         {To8(v.color.r), To8(v.color.g), To8(v.color.b), To8(v.color.a)},
                         {v.uv.x, v.uv.y}});
                for (const int* half : {kFirstHalf, kSecondHalf})
                    SDL_RenderGeometry(renderer_, tex, vertices_.data(), 4, half, 3);
                vertices_.clear();
                batchTexture_ = nullptr;
                continue;
            }
        }
        int base = static_cast<int>(vertices_.size());
        for (const DrawVertex& v : item.v)
            vertices_.push_back({{v.position.x, v.position.y},
                                 {To8(v.color.r), To8(v.color.g), To8(v.color.b), To8(v.color.a)},
                                 {v.uv.x, v.uv.y}});
        for (int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + i);
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    batchClipped_ = false;
}

}  // namespace engine
