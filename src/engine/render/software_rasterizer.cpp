/*
 * Each item of the draw list either clears the canvas or is painted as two triangles over what is
 * already there, so list order decides what covers what. RasterizeDrawList owns the float canvas
 * and converts a source picture to a Texture on its first use. FillTriangle then interpolates
 * colour and texture coordinates across each triangle, samples and blends. Pixels stay
 * premultiplied until the last loop turns them into bytes.
 */
#include "engine/render/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct Pixel {
    float r, g, b, a;  // premultiplied
};

// A texture as premultiplied floats, made once per picture per frame.
struct Texture {
    int w = 0, h = 0;
    std::vector<Pixel> texels;

    // w and h are declared before texels, so they are already set when its size is computed.
    // Multiplying by alpha here keeps the hidden colour of transparent texels out of the bilinear
    // mix.
    explicit Texture(const SpriteImage& img)
        : w(img.width), h(img.height), texels(static_cast<size_t>(w) * h) {
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint8_t* p = &img.rgba[i * 4];
            float a = p[3] / 255.0f;
            texels[i] = {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
        }
    }
    // Clamping repeats the border texels, so Sample may ask for a neighbour past the edge. Needs w
    // and h above zero, which RasterizeDrawList checks first.
    Pixel At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return texels[static_cast<size_t>(y) * w + x];
    }
    Pixel Sample(float u, float v) const {
        // Texel centres sit at half positions: with w = 4, u = 0.5 gives x = 1.5, an even mix of
        // texels 1 and 2.
        float x = u * w - 0.5f, y = v * h - 0.5f;
        // A plain cast would round -0.5 to 0 and make fx negative; floor gives -1 and fx = 0.5.
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - x0, fy = y - y0;
        Pixel a = At(x0, y0), b = At(x0 + 1, y0), c = At(x0, y0 + 1), d = At(x0 + 1, y0 + 1);
        auto mix = [](const Pixel& p, const Pixel& q, float t) {
            return Pixel{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                         p.a + (q.a - p.a) * t};
        };
        return mix(mix(a, b, fx), mix(c, d, fx), fy);
    }
};

struct Canvas {
    int w, h;
    std::vector<Pixel> px;
};

// Twice the signed area of a, b, p: the sign tells on which side of the line a-b the point lies.
float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A pixel centre exactly on an edge belongs to one of the two triangles sharing it: the
// shared edge runs opposite ways in them, and only one direction takes it.
bool OwnsEdge(Vector2 from, Vector2 to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    return dy > 0 || (dy == 0 && dx < 0);
}

void FillTriangle(Canvas& dst, const DrawVertex& a, const DrawVertex& bIn, const DrawVertex& cIn,
                  const Texture* tex, const float* clip) {
    float area = Edge(a.position, bIn.position, cIn.position);
    // Slivers are dropped here, before the division by area.
    if (std::abs(area) < 1e-8f) return;
    // Swapping two corners gives all triangles the same winding. Inside then means no negative
    // weight, and OwnsEdge sees a shared edge in opposite directions.
    const DrawVertex& b = area > 0 ? bIn : cIn;
    const DrawVertex& c = area > 0 ? cIn : bIn;
    area = std::abs(area);
    bool own0 = OwnsEdge(b.position, c.position), own1 = OwnsEdge(c.position, a.position),
         own2 = OwnsEdge(a.position, b.position);
    int x0 = std::max(
        0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
    int x1 =
        std::min(dst.w - 1,
                 static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
    int y0 = std::max(
        0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
    int y1 =
        std::min(dst.h - 1,
                 static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
    if (clip) {
        // Pixels whose centre lies inside the clip rectangle.
        x0 = std::max(x0, static_cast<int>(std::ceil(clip[0] - 0.5f)));
        y0 = std::max(y0, static_cast<int>(std::ceil(clip[1] - 0.5f)));
        // The upper side is exclusive: a clip from 10 to 20 keeps pixels 10 to 19, so clips that
        // meet at 20 share no pixel.
        x1 = std::min(x1, static_cast<int>(std::ceil(clip[2] - 0.5f)) - 1);
        y1 = std::min(y1, static_cast<int>(std::ceil(clip[3] - 0.5f)) - 1);
    }
    float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            // Each weight belongs to the corner opposite its edge; together they add up to 1,
            // apart from rounding.
            float w0 = Edge(b.position, c.position, p) * inv;
            float w1 = Edge(c.position, a.position, p) * inv;
            float w2 = Edge(a.position, b.position, p) * inv;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // Without this, pixel centres on a quad's diagonal would be blended twice, which shows
            // in translucent colours.
            if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) continue;
            Color col{a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                      a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                      a.color.b * w0 + b.color.b * w1 + c.color.b * w2,
                      a.color.a * w0 + b.color.a * w1 + c.color.a * w2};
            // Keeps k below from going negative. Colour channels may exceed 1 until to8 clamps
            // them.
            col.a = std::clamp(col.a, 0.0f, 1.0f);
            Pixel s{col.r * col.a, col.g * col.a, col.b * col.a, col.a};
            if (tex) {
                Pixel t = tex->Sample(a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2,
                                      a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2);
                s = {t.r * col.r * col.a, t.g * col.g * col.a, t.b * col.b * col.a, t.a * col.a};
            }
            if (s.a <= 0) continue;
            Pixel& d = dst.px[static_cast<size_t>(y) * dst.w + x];
            float k = 1 - s.a;
            // Half-transparent white over opaque black gives 0.5 + 0 * 0.5 = 0.5 per colour and
            // 0.5 + 1 * 0.5 = 1 for alpha.
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        }
    }
}
}  // namespace

SpriteImage RasterizeDrawList(const DrawList& list) {
    Canvas dst{std::max(1, list.width), std::max(1, list.height), {}};
    dst.px.assign(static_cast<size_t>(dst.w) * dst.h, Pixel{0, 0, 0, 1});
    // Growing this map does not move its elements, so the pointer taken into it stays valid.
    std::unordered_map<const SpriteImage*, Texture> textures;
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawKind::Clear) {
            const Color& c = item.clearColor;
            // A clear replaces the pixels instead of blending, and ignores the item's clip.
            std::fill(dst.px.begin(), dst.px.end(), Pixel{c.r * c.a, c.g * c.a, c.b * c.a, c.a});
            continue;
        }
        const Texture* tex = nullptr;
        // With no picture, or an empty one, tex stays null and the quad gets its vertex colours
        // alone.
        if (item.image && item.image->width > 0 && item.image->height > 0) {
            auto it = textures.find(item.image.get());
            if (it == textures.end())
                it = textures.emplace(item.image.get(), Texture(*item.image)).first;
            tex = &it->second;
        }
        const float* clip = item.clipped ? item.clip : nullptr;
        // Both triangles share the diagonal v[0]-v[2], so the corners must run in order around the
        // quad.
        FillTriangle(dst, item.v[0], item.v[1], item.v[2], tex, clip);
        FillTriangle(dst, item.v[0], item.v[2], item.v[3], tex, clip);
    }
    SpriteImage out;
    out.width = dst.w;
    out.height = dst.h;
    out.rgba.resize(dst.px.size() * 4);
    for (size_t i = 0; i < dst.px.size(); ++i) {
        // The screen is opaque: what shows through is black.
        const Pixel& p = dst.px[i];
        auto to8 = [](float v) {
            // Clamping comes first so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        out.rgba[i * 4] = to8(p.r);
        out.rgba[i * 4 + 1] = to8(p.g);
        out.rgba[i * 4 + 2] = to8(p.b);
        out.rgba[i * 4 + 3] = 255;
    }
    return out;
}

}  // namespace engine
