#include "engine/render/sprite_mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/render/sprite_source.h"
#include "engine/transform.h"

namespace engine {

namespace {
struct Piece {
    Rect rect;
    UVRect uv;
};

// Mirrors each piece's place within the whole rect as well as its texture, so unequal nine-slice
// borders change sides too. In a whole from 0 to 10, a piece from 0 to 2 moves to 8 to 10.
void Flip(std::vector<Piece>& pieces, const Rect& whole, bool flipX, bool flipY) {
    for (Piece& p : pieces) {
        if (flipX) {
            p.rect.x = whole.xMin() + whole.xMax() - p.rect.xMax();
            std::swap(p.uv.u0, p.uv.u1);
        }
        if (flipY) {
            p.rect.y = whole.yMin() + whole.yMax() - p.rect.yMax();
            std::swap(p.uv.v0, p.uv.v1);
        }
    }
}

// Splits [a, b] at the two borders: pieces of local size and of texture fraction.
int Split(float a, float b, float lo, float hi, float tlo, float thi, float pos[4], float tex[4]) {
    float length = b - a;
    // Borders too big for the rect shrink in proportion: 8 and 12 in a length of 10 become 4 and
    // 6, leaving no middle. The texture fractions stay, so the corners are squeezed, not cut.
    if (lo + hi > length && lo + hi > 0) {
        float k = length / (lo + hi);
        lo *= k;
        hi *= k;
    }
    pos[0] = a;
    pos[1] = a + lo;
    pos[2] = b - hi;
    pos[3] = b;
    tex[0] = 0;
    tex[1] = tlo;
    tex[2] = 1 - thi;
    tex[3] = 1;
    return 3;
}

// Everything the quads of one sprite are worked out from, word for word (floats by their
// bits): where the transform and everything above it stand, how the camera maps the world
// to the screen, the context's opacity, clip and snapping, the mesh and its picture. Two
// calls with the same words add the same quads.
class QuadKey {
  public:
    // Compares with the words kept from the last call while it takes the new ones in their
    // place, so a key is gone over once.
    template <size_t N>
    QuadKey(std::array<uint32_t, N>& words, size_t& length)
        : words_(words.data()), capacity_(N), length_(length) {}
    void Add(uint32_t w) {
        if (n_ < capacity_) {
            if (n_ >= length_ || words_[n_] != w) {
                same_ = false;
                words_[n_] = w;
            }
        } else {
            overflow_ = true;  // more than is kept: never the same
        }
        ++n_;
    }
    // Whether the words were those kept; the new ones are kept from now on.
    bool Same() {
        if (overflow_) {
            length_ = 0;
            return false;
        }
        if (n_ != length_) same_ = false;
        length_ = n_;
        return same_;
    }
    void Add(int v) { Add(static_cast<uint32_t>(v)); }
    void Add(bool v) { Add(static_cast<uint32_t>(v)); }
    void Add(float v) { Add(std::bit_cast<uint32_t>(v)); }
    void Add(uint64_t v) {
        Add(static_cast<uint32_t>(v));
        Add(static_cast<uint32_t>(v >> 32));
    }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const UVRect& r) {
        Add(r.u0);
        Add(r.v0);
        Add(r.u1);
        Add(r.v1);
    }

  private:
    uint32_t* words_;
    size_t capacity_;
    size_t& length_;
    size_t n_ = 0;
    bool same_ = true, overflow_ = false;
};

// Whether the transform and every one above it stand as they stood at the last draw: the
// same transforms with the same local values. Without the values changing, so does nothing
// worked out from them.
bool SamePlacement(SpriteMemo& memo, const Transform* t) {
    QuadKey k(memo.placementKey, memo.placementKeyLength);
    for (const Transform* p = t; p; p = p->parent()) {
        k.Add(static_cast<const void*>(p));
        k.Add(p->localPosition.x);
        k.Add(p->localPosition.y);
        k.Add(p->localPosition.z);
        k.Add(p->localRotation);
        k.Add(p->localScale.x);
        k.Add(p->localScale.y);
        k.Add(p->localScale.z);
    }
    return k.Same();
}

void AddContext(QuadKey& k, DrawContext& ctx) {
    const Camera* cam = ctx.camera();
    k.Add(static_cast<const void*>(cam));
    if (cam) {
        // What the camera's mapping to the screen reads.
        Vector3 eye = cam->transform()->position();
        k.Add(eye.x);
        k.Add(eye.y);
        k.Add(eye.z);
        k.Add(cam->transform()->rotation());
        k.Add(cam->pixelWidth());
        k.Add(cam->pixelHeight());
        k.Add(cam->pixelsPerUnit());
    }
    k.Add(ctx.list().width);
    k.Add(ctx.list().height);
    k.Add(ctx.alpha);
    k.Add(ctx.screenScale);
    k.Add(ctx.screenOffset);
    k.Add(ctx.pixelSnap);
    k.Add(ctx.clipped);
    for (float c : ctx.clip)
        k.Add(c);
    k.Add(static_cast<uint32_t>(ctx.kind));
    k.Add(ctx.source);
}

void AddMesh(QuadKey& k, const SpriteMesh& m, const SpriteInfo* info, const ImageRef& image) {
    k.Add(m.rect);
    k.Add(static_cast<uint32_t>(m.mode));
    k.Add(m.worldUnits);
    k.Add(m.color);
    k.Add(m.flipX);
    k.Add(m.flipY);
    k.Add(m.fillCenter);
    k.Add(m.crop);
    k.Add(static_cast<const void*>(info));
    if (info) {
        k.Add(info->size);
        k.Add(info->sourceSize);
        for (float b : info->border)
            k.Add(b);
    }
    k.Add(static_cast<const void*>(image.get()));
}

ImageRef RasterOf(const SpriteMesh& m, int width, int height) {
    return m.memo ? SpriteSource::Raster(*m.sprite, width, height, *m.memo)
                  : SpriteSource::Raster(*m.sprite, width, height);
}

// Keeps the part of each piece inside the crop (fractions of the whole rect).
void Crop(std::vector<Piece>& pieces, const Rect& whole, const UVRect& c) {
    if (c.u0 <= 0 && c.v0 <= 0 && c.u1 >= 1 && c.v1 >= 1) return;
    float x0 = whole.x + whole.width * c.u0, x1 = whole.x + whole.width * c.u1;
    float y0 = whole.y + whole.height * c.v0, y1 = whole.y + whole.height * c.v1;
    static thread_local std::vector<Piece> out;
    out.clear();
    for (Piece p : pieces) {
        float px0 = std::max(p.rect.xMin(), x0), px1 = std::min(p.rect.xMax(), x1);
        float py0 = std::max(p.rect.yMin(), y0), py1 = std::min(p.rect.yMax(), y1);
        if (px1 <= px0 || py1 <= py0) continue;
        auto lerpU = [&](float x) {
            return p.uv.u0 + (p.uv.u1 - p.uv.u0) * (x - p.rect.xMin()) / p.rect.width;
        };
        // v runs from the top of the picture, y from the bottom of the rect.
        auto lerpV = [&](float y) {
            return p.uv.v1 + (p.uv.v0 - p.uv.v1) * (y - p.rect.yMin()) / p.rect.height;
        };
        Piece q;
        q.rect = {px0, py0, px1 - px0, py1 - py0};
        q.uv = {lerpU(px0), lerpV(py1), lerpU(px1), lerpV(py0)};
        out.push_back(q);
    }
    pieces.swap(out);
}
}  // namespace

bool EmitSpriteMesh(DrawContext& ctx, const Transform* t, const SpriteMesh& m) {
    if (m.rect.width == 0 || m.rect.height == 0) return true;
    SpriteMemo* memo = m.memo;
    Vector3 scale;
    if (memo) {
        // The world scale is kept with the placement it came from.
        if (!SamePlacement(*memo, t) || !memo->hasScale) {
            ++memo->placementStamp;
            memo->scale = t->lossyScale();
            memo->hasScale = true;
        }
        scale = memo->scale;
    } else {
        scale = t->lossyScale();
    }
    float sx = std::abs(scale.x) * ctx.pixelsPerUnit(),
          sy = std::abs(scale.y) * ctx.pixelsPerUnit();
    float rw = std::abs(m.rect.width), rh = std::abs(m.rect.height);

    ImageRef image;
    const SpriteInfo* info = nullptr;
    // Kept from call to call: drawing a sprite allocates nothing for its pieces.
    static thread_local std::vector<Piece> pieces;
    pieces.clear();
    if (!m.sprite || m.sprite->empty()) {
        // No picture: a plain rectangle in the colour.
        pieces.push_back({m.rect, {}});
    } else {
        info = m.info   ? m.info
               : m.memo ? SpriteSource::Find(*m.sprite, *m.memo)
                        : SpriteSource::Find(*m.sprite);
        if (!info) return false;
        Vector2 source = SpriteSource::SourceSize(*info);  // pixels of the SVG
        // The whole picture in local units: its world size, or one unit per source pixel.
        Vector2 native = m.worldUnits ? info->size : source;
        float tileW = native.x, tileH = native.y;
        float ux = native.x / source.x, uy = native.y / source.y;  // local units per pixel
        bool sliced = m.mode == SpriteDrawMode::Sliced && info->nineSlice();
        if (m.mode == SpriteDrawMode::Simple || (m.mode == SpriteDrawMode::Sliced && !sliced)) {
            image = RasterOf(m, static_cast<int>(std::ceil(rw * sx - 0.01f)),
                             static_cast<int>(std::ceil(rh * sy - 0.01f)));
            pieces.push_back({m.rect, {}});
        } else if (m.mode == SpriteDrawMode::Sliced) {
            image = RasterOf(m, static_cast<int>(std::ceil(tileW * sx - 0.01f)),
                             static_cast<int>(std::ceil(tileH * sy - 0.01f)));
            float xs[4], us[4], ys[4], vs[4];
            Split(m.rect.xMin(), m.rect.xMax(), info->border[0] * ux, info->border[2] * ux,
                  info->border[0] / source.x, info->border[2] / source.x, xs, us);
            Split(m.rect.yMin(), m.rect.yMax(), info->border[1] * uy, info->border[3] * uy,
                  info->border[1] / source.y, info->border[3] / source.y, ys, vs);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    if (i == 1 && j == 1 && !m.fillCenter) continue;
                    Rect r{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    if (r.width <= 0 || r.height <= 0) continue;
                    // ys go up from the bottom, v goes down from the top.
                    pieces.push_back({r, {us[i], 1 - vs[j + 1], us[i + 1], 1 - vs[j]}});
                }
        } else {
            image = RasterOf(m, static_cast<int>(std::ceil(tileW * sx - 0.01f)),
                             static_cast<int>(std::ceil(tileH * sy - 0.01f)));
            if (tileW <= 0 || tileH <= 0) return false;
            constexpr int kMaxTiles = 4096;
            int nx = static_cast<int>(std::ceil(rw / tileW)),
                ny = static_cast<int>(std::ceil(rh / tileH));
            if (static_cast<long>(nx) * ny > kMaxTiles) return false;
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    float x0 = m.rect.xMin() + i * tileW, y0 = m.rect.yMin() + j * tileH;
                    float w = std::min(tileW, m.rect.xMax() - x0),
                          h = std::min(tileH, m.rect.yMax() - y0);
                    pieces.push_back({{x0, y0, w, h}, {0, 1 - h / tileH, w / tileW, 1}});
                }
        }
        if (!image) return false;
    }
    std::vector<DrawItem>& items = ctx.list().items;
    if (memo) {
        // A sprite that stands still with the same picture adds the quads it added last
        // time (the picture was asked for all the same, so the cache counts it as drawn).
        // The placement's count stands for the transform and everything above it.
        QuadKey key(memo->quadKey, memo->quadKeyLength);
        key.Add(memo->placementStamp);
        AddContext(key, ctx);
        AddMesh(key, m, info, image);
        bool same = key.Same();
        if (same && memo->hasQuads) {
            items.insert(items.end(), memo->quads.begin(), memo->quads.end());
            return true;
        }
        memo->hasQuads = false;
    }
    size_t first = items.size();
    Flip(pieces, m.rect, m.flipX, m.flipY);
    Crop(pieces, m.rect, m.crop);
    for (const Piece& p : pieces)
        ctx.AddRect(t, p.rect, image, p.uv, m.color);
    if (memo) {
        memo->quads.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
        memo->hasQuads = true;
    }
    return true;
}

}  // namespace engine
