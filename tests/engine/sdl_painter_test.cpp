// The window's painter on SDL's software renderer, drawing into a surface in memory (no
// display needed): upright rectangles are copied as rectangles, and they must land where the
// triangles would have put them, mirrored as their texture coordinates say, tinted by their
// colour, and meeting their neighbours without a seam.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "engine/sdl/memory_canvas.h"

namespace engine {
namespace {

class SoftwarePainter : public testing::Test {
  protected:
    static constexpr int kW = 20, kH = 8;

    void SetUp() override {
        ASSERT_TRUE(canvas_.ready());
        list_.Reset(kW, kH);
        list_.AddClear({0, 0, 0, 1});
    }

    // A quad in the corner order drawing uses: bottom-left, top-left, top-right,
    // bottom-right, with u0..u1 and v0..v1 across it.
    void Quad(float x0, float y0, float x1, float y1, ImageRef image, float u0, float u1, float v0,
              float v1, Color c = {1, 1, 1, 1}) {
        DrawItem item;
        item.image = std::move(image);
        item.v[0] = {{x0, y1}, {u0, v1}, c};
        item.v[1] = {{x0, y0}, {u0, v0}, c};
        item.v[2] = {{x1, y0}, {u1, v0}, c};
        item.v[3] = {{x1, y1}, {u1, v1}, c};
        list_.items.push_back(item);
    }

    // Red, green and blue of a painted pixel.
    std::array<int, 3> At(int x, int y) {
        canvas_.Paint(list_);
        return canvas_.At(x, y);
    }

    MemoryCanvas canvas_{kW, kH};
    DrawList list_;
};

// Two pixels: red on the left, blue on the right.
ImageRef RedBlue() {
    auto image = std::make_shared<SpriteImage>();
    image->width = 2;
    image->height = 1;
    image->rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    return image;
}

TEST_F(SoftwarePainter, RectanglesAreCopiedMirroredAsTheirTextureSays) {
    struct Case {
        const char* what;
        float u0, u1;
        std::array<int, 3> left, right;
    };
    const Case cases[] = {
        {"upright", 0, 1, {255, 0, 0}, {0, 0, 255}},
        {"mirrored", 1, 0, {0, 0, 255}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list_.items.resize(1);  // the clear only
        // A picture drawn at its own size, the case a software renderer handles worst.
        Quad(0, 0, 2, 1, RedBlue(), c.u0, c.u1, 0, 1);
        Quad(4, 0, 12, 4, RedBlue(), c.u0, c.u1, 0, 1);  // scaled up
        EXPECT_EQ(At(0, 0), c.left);
        EXPECT_EQ(At(1, 0), c.right);
        EXPECT_EQ(At(4, 2), c.left);
        EXPECT_EQ(At(11, 2), c.right);
    }
}

TEST_F(SoftwarePainter, RectanglesTakeTheirColourAndMeetWithoutASeam) {
    auto white = std::make_shared<SpriteImage>();
    white->width = white->height = 1;
    white->rgba = {255, 255, 255, 255};
    // Two pieces meeting at a fractional edge, tinted green, and a plain half-red fill.
    Quad(0.3f, 0, 5.6f, 4, white, 0, 1, 0, 1, {0, 1, 0, 1});
    Quad(5.6f, 0, 9.2f, 4, white, 0, 1, 0, 1, {0, 1, 0, 1});
    Quad(12, 4, 16, 8, nullptr, 0, 0, 0, 0, {1, 0, 0, 0.5f});
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(At(x, 1), (std::array<int, 3>{0, 255, 0})) << x;
    EXPECT_EQ(At(9, 1), (std::array<int, 3>{0, 0, 0}));
    std::array<int, 3> fill = At(13, 6);
    EXPECT_NEAR(fill[0], 128, 2);
    EXPECT_EQ(fill[1], 0);
    EXPECT_EQ(At(13, 2), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

ImageRef Checker(int w, int h, uint8_t alpha) {
    auto image = std::make_shared<SpriteImage>();
    image->width = w;
    image->height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (uint8_t c : {uint8_t((x * 70 + y * 30) % 256), uint8_t((x ^ y) * 40 % 256),
                              uint8_t(200 - x * 10), alpha})
                image->rgba.push_back(c);
    return image;
}

// A frame that moves one piece paints little more than the piece's old and new places, and
// the picture is the same, pixel for pixel, as painting the whole frame: over a stretched
// background that hangs past the edges, tiles drawn at their own size, and pieces drawn
// larger than their pictures (which are never cut).
TEST(PartialPaint, AFrameThatMovesOnePiecePaintsAroundItAndLooksAsIfPaintedWhole) {
    constexpr int kW = 64, kH = 40;
    MemoryCanvas partial(kW, kH), whole(kW, kH);
    ASSERT_TRUE(partial.ready() && whole.ready());
    ImageRef background = Checker(8, 5, 255), tile = Checker(4, 4, 160), piece = Checker(5, 5, 220);
    auto quad = [](DrawList& list, float x0, float y0, float x1, float y1, ImageRef image) {
        DrawItem item;
        item.image = std::move(image);
        item.v[0] = {{x0, y1}, {0, 1}, {1, 1, 1, 1}};
        item.v[1] = {{x0, y0}, {0, 0}, {1, 1, 1, 1}};
        item.v[2] = {{x1, y0}, {1, 0}, {1, 1, 1, 1}};
        item.v[3] = {{x1, y1}, {1, 1}, {1, 1, 1, 1}};
        list.items.push_back(item);
    };
    auto frame = [&](float pieceX) {
        DrawList list;
        list.Reset(kW, kH);
        list.AddClear({0.2f, 0.3f, 0.4f, 1});
        quad(list, -10, -7, kW + 10, kH + 7, background);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                quad(list, 2 + x * 6.0f, 2 + y * 6.0f, 6 + x * 6.0f, 6 + y * 6.0f, tile);
        quad(list, 4, 30, 11.3f, 37.3f, piece);
        quad(list, pieceX, 28, pieceX + 7.3f, 35.3f, piece);
        quad(list, 40, 30, 47.3f, 37.3f, piece);
        quad(list, 29.4f, 31.6f, 37.1f, 39.3f, piece);  // partly under the moving one's path
        return list;
    };
    int frames = 0;
    for (float x : {20.0f, 20.0f, 21.5f, 23.25f, 26.0f, 26.0f}) {
        SCOPED_TRACE(x);
        DrawList list = frame(x);
        bool painted = partial.Paint(list);
        whole.Paint(list, true);
        ASSERT_EQ(0, std::memcmp(partial.pixels(), whole.pixels(), partial.bytes()));
        if (frames++ == 0) continue;
        int area = 0;
        for (const auto& box : partial.Painted())
            area += box[2] * box[3];
        if (!painted) {
            EXPECT_EQ(area, 0);
            continue;
        }
        // Two places of a piece of 8 x 8 pixels and the piece it overlaps.
        EXPECT_LT(area, 24 * 14) << "painted " << area << " of " << kW * kH;
    }
    // Nothing changed: nothing painted.
    EXPECT_FALSE(partial.Paint(frame(26.0f)));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A picture drawn at another size than its own (a raster a step larger than the chip it
// shows) is stretched once and kept; every copy of it must still come out as SDL's own
// stretched copy does, pixel for pixel: inside the target, reaching past its edge, tinted,
// and cut by a clip (where SDL stretches only the part that shows).
TEST(StretchedPictures, PaintAsSdlStretchesThemForEachCopy) {
    constexpr int kW = 48, kH = 32;
    // No transparent pixel, so the painter's texture holds the picture's own pixels.
    ImageRef picture = Checker(22, 22, 200);
    struct Case {
        const char* what;
        SDL_Rect dst;
        Color tint;
        bool clipped;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {"inside", {5, 4, 21, 21}, {1, 1, 1, 1}, false, {}},
        {"past the edge", {34, 20, 21, 20}, {1, 1, 1, 1}, false, {}},
        {"tinted", {10, 6, 20, 21}, {0.5f, 1, 0.25f, 0.75f}, false, {}},
        {"cut by a clip", {5, 4, 21, 21}, {1, 1, 1, 1}, true, {8, 9, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryCanvas canvas(kW, kH);
        ASSERT_TRUE(canvas.ready());
        DrawList list;
        list.Reset(kW, kH);
        list.AddClear({0, 0, 0, 1});
        DrawItem item;
        item.image = picture;
        const float x0 = float(c.dst.x), y0 = float(c.dst.y), x1 = float(c.dst.x + c.dst.w),
                    y1 = float(c.dst.y + c.dst.h);
        item.v[0] = {{x0, y1}, {0, 1}, c.tint};
        item.v[1] = {{x0, y0}, {0, 0}, c.tint};
        item.v[2] = {{x1, y0}, {1, 0}, c.tint};
        item.v[3] = {{x1, y1}, {1, 1}, c.tint};
        item.clipped = c.clipped;
        if (c.clipped) {
            item.clip[0] = float(c.clip.x);
            item.clip[1] = float(c.clip.y);
            item.clip[2] = float(c.clip.x + c.clip.w);
            item.clip[3] = float(c.clip.y + c.clip.h);
        }
        list.items.push_back(item);
        // Twice: the first copy makes the stretched picture, the second uses it.
        canvas.Paint(list, true);
        canvas.Paint(list, true);

        // SDL alone, on a surface of the same format.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(surface && renderer);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 22, 22);
        SDL_UpdateTexture(texture, nullptr, picture->rgba.data(), 22 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        auto to8 = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
        SDL_SetTextureColorMod(texture, to8(c.tint.r), to8(c.tint.g), to8(c.tint.b));
        SDL_SetTextureAlphaMod(texture, to8(c.tint.a));
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (c.clipped) SDL_RenderSetClipRect(renderer, &c.clip);
        SDL_RenderCopy(renderer, texture, nullptr, &c.dst);
        SDL_RenderFlush(renderer);
        EXPECT_EQ(0, std::memcmp(canvas.pixels(), surface->pixels, canvas.bytes()));
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace engine
