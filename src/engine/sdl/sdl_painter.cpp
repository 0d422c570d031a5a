#include "engine/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Uint8 To8(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Gives fully transparent pixels the colour of their visible neighbours, so that linear
// filtering does not pull a dark rim into the edges of straight-alpha pictures. Two rings
// of pixels around the visible ones take a colour: the first from the picture, the second
// from what the first left. The second pass reads the first one's rows from copies of two
// rows, not of the whole picture, so a screen-sized picture needs one copy, not three.
std::vector<uint8_t> BleedColour(const SpriteImage& img) {
    const int w = img.width, h = img.height;
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> out = img.rgba;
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
                std::copy_n(out.data() + y * stride, stride, here.data());
                rows[0] = y > 0 ? above.data() : nullptr;
                rows[1] = here.data();
                rows[2] = y + 1 < h ? out.data() + (y + 1) * stride : nullptr;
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
                        const uint8_t* p = row + nx * 4;
                        if (p[3] == 0 && !(pass > 0 && (p[0] | p[1] | p[2]))) continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                uint8_t* d = out.data() + y * stride + x * 4;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(sum[c] / n);
            }
        }
    }
    return out;
}
}  // namespace

SdlPainter::~SdlPainter() {
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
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
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image->width, image->height);
    if (!t) return nullptr;
    std::vector<uint8_t> pixels = BleedColour(*image);
    SDL_UpdateTexture(t, nullptr, pixels.data(), image->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[image.get()] = {image, t, paintCount_};
    return t;
}

bool SdlPainter::DrawAsRect(const DrawItem& item, SDL_Texture* texture) {
    // An upright rectangle: every corner lies on the left or right edge and on the top or
    // bottom edge, one corner each, and the texture coordinates follow the same edges.
    float x0 = item.v[0].position.x, x1 = x0, y0 = item.v[0].position.y, y1 = y0;
    for (const DrawVertex& v : item.v) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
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
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.image.expired() || paintCount_ - it->second.lastUse > 180) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
const int kFirstHalf[3] = {0, 1, 2}, kSecondHalf[3] = {0, 2, 3};

// Every corner on the two columns and two rows of its opposite corners: an upright
// rectangle on the screen, whatever its picture does inside.
bool OnTheGrid(const DrawItem& item) {
    const Vector2 &a = item.v[0].position, &c = item.v[2].position;
    for (const DrawVertex& v : item.v)
        if ((v.position.x != a.x && v.position.x != c.x) ||
            (v.position.y != a.y && v.position.y != c.y))
            return false;
    return true;
}
}  // namespace

void SdlPainter::Paint(const DrawList& list) {
    ++paintCount_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batchTexture_ = nullptr;
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawKind::Clear) {
            Flush();
            SDL_RenderSetClipRect(renderer_, nullptr);
            batchClipped_ = false;
            const Color& c = item.clearColor;
            SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), 255);
            SDL_RenderClear(renderer_);
            continue;
        }
        SDL_Texture* tex = item.image ? TextureFor(item.image) : nullptr;
        if (item.image && !tex) continue;
        SDL_Rect clip{0, 0, 0, 0};
        if (item.clipped) {
            int x0 = static_cast<int>(std::lround(item.clip[0])),
                y0 = static_cast<int>(std::lround(item.clip[1]));
            clip = {x0, y0, static_cast<int>(std::lround(item.clip[2])) - x0,
                    static_cast<int>(std::lround(item.clip[3])) - y0};
        }
        bool clipChanged = item.clipped != batchClipped_ ||
                           (item.clipped && (clip.x != batchClip_.x || clip.y != batchClip_.y ||
                                             clip.w != batchClip_.w || clip.h != batchClip_.h));
        if (tex != batchTexture_ || clipChanged) {
            Flush();
            batchTexture_ = tex;
        }
        if (clipChanged) {
            batchClipped_ = item.clipped;
            batchClip_ = clip;
            SDL_RenderSetClipRect(renderer_, item.clipped ? &clip : nullptr);
        }
        if (software_) {
            // Rectangles are drawn on their own, in their turn among the triangles.
            Flush();
            batchTexture_ = nullptr;
            if (DrawAsRect(item, tex)) continue;
            batchTexture_ = tex;
        }
        int base = static_cast<int>(vertices_.size());
        for (const DrawVertex& v : item.v)
            vertices_.push_back({{v.position.x, v.position.y},
                                 {To8(v.color.r), To8(v.color.g), To8(v.color.b), To8(v.color.a)},
                                 {v.uv.x, v.uv.y}});
        if (software_ && OnTheGrid(item)) {
            // SDL's software renderer takes two triangles of one call that make an upright
            // rectangle for a plain copy of the picture, read unturned, so a picture turned by
            // a quarter came out mirrored: here each triangle goes on its own.
            for (const int* half : {kFirstHalf, kSecondHalf})
                SDL_RenderGeometry(renderer_, tex, vertices_.data(), 4, half, 3);
            vertices_.clear();
            continue;
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + i);
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    batchClipped_ = false;
    if (paintCount_ % 30 == 0) Evict();
}

}  // namespace engine
