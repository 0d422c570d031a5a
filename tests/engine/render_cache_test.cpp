// What drawing keeps in memory between frames: rasters of pictures at the sizes they are
// drawn, and how long they are kept.
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/sprite_source.h"
#include "engine/render/text_engine.h"

using namespace engine;

namespace {
class RenderCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SpriteSource::ClearCache();
        SpriteInfo info;
        info.name = "cache_test_dot";
        auto img = std::make_shared<SpriteImage>();
        img->width = img->height = 8;
        img->rgba.assign(8 * 8 * 4, 200);
        SpriteSource::Register(info, img);
    }
    void TearDown() override {
        SpriteSource::Unregister("cache_test_dot");
        SpriteSource::ClearCache();
    }
    static ImageRef At(int px) { return SpriteSource::Raster("cache_test_dot", px, px); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            SpriteSource::EndFrame();
    }
};
}  // namespace

TEST_F(RenderCacheTest, RastersNoFrameDrawsAreLetGoAndDrawnOnesStay) {
    ImageRef kept = At(32);
    At(64);
    ASSERT_GT(SpriteSource::cachedBytes(), 0u);
    const size_t both = SpriteSource::cachedBytes();
    // The 32 px one is drawn every frame, the 64 px one never again.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(At(32), kept) << "frame " << i;
        SpriteSource::EndFrame();
    }
    EXPECT_EQ(SpriteSource::cachedBytes(), 32u * 32 * 4);
    EXPECT_LT(SpriteSource::cachedBytes(), both);
    Frames(200);
    EXPECT_EQ(SpriteSource::cachedBytes(), 0u);
    // Unregistering keeps the count of bytes true.
    At(40);
    SpriteSource::Unregister("cache_test_dot");
    EXPECT_EQ(SpriteSource::cachedBytes(), 0u);
}

TEST_F(RenderCacheTest, APictureChangingSizeBorrowsANeighbourUntilItComesToRest) {
    ImageRef first = At(40);
    SpriteSource::EndFrame();
    // Growing: the last frame's raster stands in while within twice the size.
    ImageRef growing = At(48);
    EXPECT_EQ(growing, first);
    SpriteSource::EndFrame();
    ImageRef rest = At(56);
    EXPECT_EQ(rest, first);
    SpriteSource::EndFrame();
    // The same size on a second frame in a row gets its own raster.
    rest = At(56);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->width, 56);
    SpriteSource::EndFrame();
    EXPECT_EQ(At(56), rest);
    SpriteSource::EndFrame();
    // More than twice the size is not borrowed.
    ImageRef big = At(128);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 128);
}

TEST_F(RenderCacheTest, APictureDrawnAtTwoSizesInOneFrameGetsBoth) {
    for (int frame = 0; frame < 3; ++frame) {
        ImageRef a = At(40), b = At(60);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->width, 40) << "frame " << frame;
        EXPECT_EQ(b->width, 60) << "frame " << frame;
        SpriteSource::EndFrame();
    }
    // Without frames (pictures asked for outside drawing) every size is its own.
    SpriteSource::ClearCache();
    EXPECT_EQ(At(40)->width, 40);
    EXPECT_EQ(At(48)->width, 48);
}

// A text zooming in asks for many font sizes; however many have been asked for, each size
// measures and draws as it did the first time.
TEST(TextCacheTest, ManyFontSizesMeasureAndDrawAlikeEveryTime) {
    TextEngine& fonts = TextEngine::Get();
    struct Seen {
        FontMetrics metrics;
        int width = 0, height = 0;
    };
    auto look = [&](int px) {
        Seen seen;
        seen.metrics = fonts.Metrics(FontStyle::Bold, px);
        seen.width = fonts.Measure(FontStyle::Bold, px, "Level 12");
        if (ImageRef line = fonts.RenderLine(FontStyle::Bold, px, "Level " + std::to_string(px)))
            seen.height = line->height;
        return seen;
    };
    std::vector<Seen> first;
    for (int px = 10; px <= 60; ++px)
        first.push_back(look(px));
    for (int i = 0; i < 200; ++i)
        fonts.EndFrame();  // lets lines and sizes go, so the second pass opens them again
    for (int px = 60; px >= 10; --px) {
        Seen again = look(px);
        const Seen& was = first[static_cast<size_t>(px - 10)];
        EXPECT_EQ(again.metrics.height, was.metrics.height) << px << " px";
        EXPECT_EQ(again.metrics.ascent, was.metrics.ascent) << px << " px";
        EXPECT_EQ(again.width, was.width) << px << " px";
        EXPECT_EQ(again.height, was.height) << px << " px";
    }
}

// A box laid out from broken content (NaN or far beyond any screen) lays its text out on
// one line, as a box without a width does, instead of failing on the width.
TEST(TextLayoutTest, ABoxWithoutAUsableWidthDoesNotWrap) {
    for (float width : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -5.0f}) {
        SCOPED_TRACE(width);
        TextSettings settings;
        settings.box = {width, 100};
        TextLayout layout = LayoutText("two words", settings);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].text, "two words");
    }
}
