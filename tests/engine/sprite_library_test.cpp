/*
 * Drives SpriteLibrary with small SVG files and an index written to a folder of the test's own,
 * then checks the sprites found, the errors listed, the pixels made and the cache files left. The
 * order is to write the files, call Load, and then ask for names, errors or rasters. A Load also
 * starts the counts of stats() afresh and drops the pictures held in memory, which is how a test
 * plays a second start of the game. The library, its cache folder and the log are global to the
 * process, so the fixture sets them up before a test and hands them back after it.
 */
#include "engine/sprite_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A solid square whose left edge ends half-way through a pixel column, so that column is
// half covered: its colour must stay (200, 40, 40), only its alpha halves.
const char* kSquare =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)svg"
    R"svg(<rect x="0" y="0" width="4.5" height="8" fill="rgb(200,40,40)"/></svg>)svg";

// The folder's name holds the process id and the test's name, so tests run side by side in several
// processes do not write into each other's files.
class SpriteLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dewdrop-sprites-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a broken-off run could bear this name.
        // Its old cache files would upset the counts the tests make.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cache");
        // Rendered pictures must be stored in the test's folder, where CacheFiles counts them and
        // TearDown removes them.
        SpriteLibrary::SetCacheDir(dir_ / "cache");
        Log::SetEcho(false);
        listener_ = Log::AddListener([this](LogType, const std::string& m) { log_.push_back(m); });
    }
    void TearDown() override {
        // The listener holds this fixture's address, so it has to go before the fixture does. A
        // message logged later would otherwise be written into a destroyed log_.
        Log::RemoveListener(listener_);
        Log::SetEcho(true);
        SpriteLibrary::SetCacheDir("");
        fs::remove_all(dir_);
        // The shipped pictures again, for the tests that follow in the same process.
        SpriteLibrary::Load(Resources::Path("sprites"));
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before a Load that follows. Writing to a name that exists replaces its text, which
    // the cache test uses to change a picture.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    // Counts only the .rgba files directly in the cache folder; each comparison adds 1 or 0 to the
    // sum.
    int CacheFiles() {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir_ / "cache"))
            n += e.path().extension() == ".rgba";
        return n;
    }

    fs::path dir_;
    // Collects the messages logged since SetUp, one element per message, so its size tells how
    // often something was reported.
    std::vector<std::string> log_;
    int listener_ = 0;
};

TEST_F(SpriteLibraryTest, BadIndexEntriesAreReportedAndLeftOut) {
    Write("square.svg", kSquare);
    Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\"");
    // One sound entry and six that fail in different ways. The two 5s in the border of
    // "wideborder" add up to 10, more than the picture's 8 pixels.
    Write("index.json", R"({ "sprites": {
        "good":      { "file": "square.svg", "size": [0.7, 0.7], "pivot": [0.5, 0], "border": [1, 2, 3, 1] },
        "missing":   { "file": "nowhere.svg" },
        "badsize":   { "file": "square.svg", "size": [0.7] },
        "typo":      { "file": "square.svg", "sise": [1, 1] },
        "broken":    { "file": "broken.svg" },
        "wideborder":{ "file": "square.svg", "border": [5, 0, 5, 0] },
        "notobject": 3
    } })");
    SpriteLibrary::Load(dir_);

    EXPECT_EQ(SpriteLibrary::Names(), std::vector<std::string>{"good"});
    const SpriteInfo* good = SpriteLibrary::Find("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->size, Vector2(0.7f, 0.7f));
    EXPECT_EQ(good->pivot, Vector2(0.5f, 0));
    // The source size comes from the SVG itself, 8 by 8, while the size above is the 0.7 given in
    // the index.
    EXPECT_EQ(good->sourceSize, Vector2(8, 8));
    EXPECT_FLOAT_EQ(good->border[1], 2);
    EXPECT_TRUE(good->nineSlice());

    const ContentErrors& errors = SpriteLibrary::errors();
    std::vector<std::string> places;
    for (auto& e : errors.list())
        places.push_back(e.where);
    // The places are expected sorted by sprite name, not in the order of the index, where
    // "missing" stands first among the bad ones.
    EXPECT_EQ(places, (std::vector<std::string>{"sprites.badsize.size", "sprites.broken.file",
                                                "sprites.missing.file", "sprites.notobject",
                                                "sprites.typo.sise", "sprites.wideborder.border"}));
    EXPECT_EQ(log_.size(), places.size()) << "every problem is logged once";
    EXPECT_NE(errors.ToString().find("index.json: sprites.missing.file"), std::string::npos);
}

// Loading reads a picture's size from its root element alone; whatever that reader takes
// or leaves to the full parser, the size must be the one the full parse gives.
TEST_F(SpriteLibraryTest, TheRootElementGivesTheSizeTheWholeParseGives) {
    const std::string ns = R"( xmlns="http://www.w3.org/2000/svg")";
    const std::string body = R"(><rect width="1" height="1"/></svg>)";
    // Each root is left without its closing bracket, which the body supplies. Between them they
    // cover units, commas, a missing height, a percentage, exponents, a byte order mark with a
    // prolog before the root, and a character reference inside a number.
    const std::vector<std::string> roots = {
        "<svg" + ns + R"( width="8" height="6" viewBox="0 0 80 60")",
        "<svg" + ns + R"( width="12.5px" height='3px')",
        "<svg" + ns + R"( viewBox="0,0, 40 30")",
        "<svg" + ns + R"( width="4" viewBox="0 0 40 30")",
        "<svg" + ns + R"( width="50%" height="10" viewBox="0 0 40 30")",
        "<svg" + ns + R"( width="1in" height="2cm")",
        "<svg" + ns + R"( width="1e1" height="2E1")",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- art -->\n<!DOCTYPE svg>\n<svg" + ns +
            "\n  width = \"9\"\n  height=\"7\"",
        "<svg" + ns + R"( width="&#56;" height="5")",
    };
    std::string index = R"({ "sprites": {)";
    for (size_t i = 0; i < roots.size(); ++i) {
        const std::string n = "s" + std::to_string(i);
        Write(n + ".svg", roots[i] + body);
        index += (i ? "," : "") + ("\"" + n + "\": { \"file\": \"" + n + ".svg\" }");
    }
    Write("index.json", index + "} }");

    // Loads the same folder with the given way of reading and returns the sizes in the order of
    // roots. A sprite that was left out gives (-1, -1), so the lists keep the same length and
    // index.
    auto sizes = [&](SpriteLibrary::SvgRead read) {
        SpriteLibrary::Load(dir_, read);
        std::vector<Vector2> out;
        for (size_t i = 0; i < roots.size(); ++i) {
            const SpriteInfo* info = SpriteLibrary::Find("s" + std::to_string(i));
            out.push_back(info ? info->sourceSize : Vector2(-1, -1));
        }
        return out;
    };
    const std::vector<Vector2> whole = sizes(SpriteLibrary::SvgRead::Whole);
    const std::vector<Vector2> quick = sizes(SpriteLibrary::SvgRead::RootElement);
    for (size_t i = 0; i < roots.size(); ++i) {
        // Without this check a root that both ways refuse would pass, since (-1, -1) equals (-1,
        // -1).
        EXPECT_GT(whole[i].x, 0) << roots[i];
        EXPECT_EQ(quick[i], whole[i]) << roots[i];
    }
    // Width and height win over the viewBox of 80 by 60; the third root has only a viewBox, so
    // that gives its size.
    EXPECT_EQ(whole[0], Vector2(8, 6));
    EXPECT_EQ(whole[2], Vector2(40, 30));

    // the game's own pictures, every one of them
    SpriteLibrary::Load(Resources::Path("sprites"), SpriteLibrary::SvgRead::Whole);
    // The sizes are copied out because the next Load fills the same global library again.
    std::map<std::string, Vector2> shipped;
    for (auto& name : SpriteLibrary::Names())
        shipped[name] = SpriteLibrary::Find(name)->sourceSize;
    SpriteLibrary::Load(Resources::Path("sprites"));
    // Equal counts, together with every name being found below, prove that both loads keep the
    // same set of sprites.
    ASSERT_EQ(SpriteLibrary::Names().size(), shipped.size());
    for (auto& [name, size] : shipped) {
        ASSERT_NE(SpriteLibrary::Find(name), nullptr) << name;
        EXPECT_EQ(SpriteLibrary::Find(name)->sourceSize, size) << name;
    }
}

// The text lacks its last two closing braces. Nothing is kept from it, not even the entry "a",
// which is complete.
TEST_F(SpriteLibraryTest, AnIndexThatIsNotJsonGivesOneErrorWithItsPosition) {
    Write("index.json", R"({ "sprites": { "a": { "file": "a.svg" } )");
    SpriteLibrary::Load(dir_);
    EXPECT_TRUE(SpriteLibrary::Names().empty());
    ASSERT_EQ(SpriteLibrary::errors().list().size(), 1u);
    EXPECT_NE(SpriteLibrary::errors().list()[0].where.find("byte"), std::string::npos);
}

TEST_F(SpriteLibraryTest, RasterHasTheAskedSizeAndStraightAlpha) {
    Write("square.svg", kSquare);
    Write("index.json", R"({ "sprites": { "square": { "file": "square.svg" } } })");
    SpriteLibrary::Load(dir_);

    // At 8 by 8 one SVG unit is one pixel: columns 0 to 3 are covered, column 4 is half covered
    // and 5 to 7 are empty.
    auto img = SpriteLibrary::Raster("square", 8, 8);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 8);
    ASSERT_EQ(img->height, 8);
    ASSERT_EQ(img->rgba.size(), 8u * 8u * 4u);
    // Four bytes a pixel, row by row: (4, 3) is pixel 3 * 8 + 4 = 28, so it starts at byte 112.
    auto px = [&](int x, int y) { return &img->rgba[(y * 8 + x) * 4]; };
    EXPECT_EQ(px(0, 3)[3], 255);
    EXPECT_EQ(px(0, 3)[0], 200);
    EXPECT_EQ(px(7, 3)[3], 0);
    const uint8_t* edge = px(4, 3);
    EXPECT_NEAR(edge[3], 128, 3);
    // Colour multiplied by its alpha would read about 100 here, half of 200.
    EXPECT_NEAR(edge[0], 200, 2) << "a half-covered pixel keeps its colour, it is not darkened";
    EXPECT_NEAR(edge[1], 40, 2);
    EXPECT_NEAR(edge[2], 40, 2);

    // another aspect stretches the whole picture over the asked size
    auto wide = SpriteLibrary::Raster("square", 16, 4);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->rgba.size(), 16u * 4u * 4u);
    auto alpha = [&](int x, int y) { return wide->rgba[(y * 16 + x) * 4 + 3]; };
    // Keeping the square's shape in 16 by 4 would give a picture 4 pixels wide, and centring it
    // would leave this corner empty.
    EXPECT_EQ(alpha(0, 0), 255) << "no letterbox: the left edge is filled to the corner";
    EXPECT_EQ(alpha(8, 3), 255);
    EXPECT_EQ(alpha(9, 3), 0) << "the 4.5 px wide rect is 9 px wide at twice the width";
}

TEST_F(SpriteLibraryTest, ASecondStartTakesThePictureFromTheDiskCache) {
    Write("square.svg", kSquare);
    Write("index.json", R"({ "sprites": { "square": { "file": "square.svg" } } })");
    SpriteLibrary::Load(dir_);
    auto first = SpriteLibrary::Raster("square", 32, 32);
    ASSERT_NE(first, nullptr);
    // This compares the pointers, not the pixels: the second call must hand out the very same
    // image.
    EXPECT_EQ(SpriteLibrary::Raster("square", 32, 32), first) << "held in memory";
    EXPECT_EQ(SpriteLibrary::stats().rasterised, 1);
    EXPECT_EQ(SpriteLibrary::stats().memoryHits, 1);
    EXPECT_EQ(CacheFiles(), 1);

    SpriteLibrary::Load(dir_);  // a new start
    // Memory is empty after the Load, so the picture can come only from the disk or from a new
    // rendering, and the counts tell which.
    auto again = SpriteLibrary::Raster("square", 32, 32);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SpriteLibrary::stats().rasterised, 0);
    EXPECT_EQ(SpriteLibrary::stats().diskHits, 1);
    EXPECT_EQ(again->rgba, first->rgba);

    // a changed picture is rendered anew, never taken from the old cache entry, which goes
    Write("square.svg",
          std::string(kSquare).replace(std::string(kSquare).find("200,40,40"), 9, "10,90,200"));
    SpriteLibrary::Load(dir_);
    auto changed = SpriteLibrary::Raster("square", 32, 32);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(SpriteLibrary::stats().rasterised, 1);
    // Byte 2 is the blue of the first pixel, which the rectangle covers fully: 200 in the new
    // fill, 40 in the old one.
    EXPECT_EQ(changed->rgba[2], 200);
    // The new picture has been stored by now, so a count of 1 means that the old entry was
    // removed; with both kept it would be 2.
    EXPECT_EQ(CacheFiles(), 1);
}

TEST_F(SpriteLibraryTest, ADamagedCacheFileIsRenderedAgain) {
    Write("square.svg", kSquare);
    Write("index.json", R"({ "sprites": { "square": { "file": "square.svg" } } })");
    SpriteLibrary::Load(dir_);
    // The pixels alone take 16 * 16 * 4 = 1024 bytes, so a file cut to 40 bytes cannot hold them.
    auto good = SpriteLibrary::Raster("square", 16, 16);
    for (auto& e : fs::directory_iterator(dir_ / "cache"))
        fs::resize_file(e.path(), 40);

    // Without this Load the picture would come from memory and the damaged file would not be
    // opened.
    SpriteLibrary::Load(dir_);
    auto img = SpriteLibrary::Raster("square", 16, 16);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(SpriteLibrary::stats().rasterised, 1);
    EXPECT_EQ(img->rgba, good->rgba);
    // A third start shows that the rendering above also replaced the damaged file; otherwise there
    // would be no disk hit.
    SpriteLibrary::Load(dir_);
    SpriteLibrary::Raster("square", 16, 16);
    EXPECT_EQ(SpriteLibrary::stats().diskHits, 1) << "the rewritten file is whole again";
}

TEST_F(SpriteLibraryTest, PrewarmRendersEverySpriteOnceOnSeveralThreads) {
    std::string index = R"({ "sprites": {)";
    for (int i = 0; i < 12; ++i) {
        const std::string n = "s" + std::to_string(i);
        // All twelve files hold the same SVG, so the twelve cache files counted below show that
        // sprites with equal pictures do not share an entry.
        Write(n + ".svg", kSquare);
        index += (i ? "," : "") +
                 ("\"" + n + "\": { \"file\": \"" + n + ".svg\", \"size\": [0.5, 0.25] }");
    }
    Write("index.json", index + "} }");
    SpriteLibrary::Load(dir_);
    SpriteLibrary::Prewarm(64, 4);
    EXPECT_EQ(SpriteLibrary::stats().rasterised, 12);
    EXPECT_EQ(CacheFiles(), 12);
    // The density is in pixels per unit of the sprite's size: 0.5 * 64 = 32 wide and 0.25 * 64 =
    // 16 high. The memory hit below shows that Prewarm had already made exactly this raster.
    auto img = SpriteLibrary::RasterAtDensity("s7", 64);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(img->height, 16);
    EXPECT_EQ(SpriteLibrary::stats().memoryHits, 1);
}

TEST_F(SpriteLibraryTest, UnknownNamesAndImpossibleSizesGiveNull) {
    Write("square.svg", kSquare);
    Write("index.json", R"({ "sprites": { "square": { "file": "square.svg" } } })");
    SpriteLibrary::Load(dir_);
    // Starts the count from nothing, so that only messages from the calls below are in it.
    log_.clear();
    EXPECT_EQ(SpriteLibrary::Raster("chip_pink", 64, 64), nullptr);
    EXPECT_EQ(SpriteLibrary::Raster("chip_pink", 64, 64), nullptr);
    EXPECT_EQ(SpriteLibrary::RasterAtDensity("chip_pink", 100), nullptr);
    // Three requests through two methods give a single line, so Raster and RasterAtDensity share
    // the record of names already reported.
    ASSERT_EQ(log_.size(), 1u) << "one line per unknown name, not one per frame";
    EXPECT_NE(log_[0].find("chip_pink"), std::string::npos);
    // The name is known here, so it is the zero width, and then the negative height, that gives
    // null.
    EXPECT_EQ(SpriteLibrary::Raster("square", 0, 10), nullptr);
    EXPECT_EQ(SpriteLibrary::Raster("square", 10, -1), nullptr);
}

TEST_F(SpriteLibraryTest, DefaultCacheFollowsXdgThenHome) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // The text is copied because the pointer from getenv may no longer hold the old value once
    // setenv has changed the variable.
    const std::string saved = xdg ? xdg : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(SpriteLibrary::DefaultCacheDir(), fs::path("/tmp/xdg/dewdrop/sprites"));
    unsetenv("XDG_CACHE_HOME");
    // HOME may be unset where the tests run; the fallback is then not checked.
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(SpriteLibrary::DefaultCacheDir(), fs::path(home) / ".cache/dewdrop/sprites");
    }
    // Here the old pointer only tells whether the variable was set at all. If it was not, the
    // unsetenv above has already left things as they were.
    if (xdg) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

// The game's own art: the index is clean, the names other content refers to exist, and
// every picture renders.
TEST_F(SpriteLibraryTest, TheGamesSpritesLoadAndRender) {
    SpriteLibrary::Load(Resources::Path("sprites"));
    EXPECT_FALSE(SpriteLibrary::errors().hasErrors()) << SpriteLibrary::errors().ToString();
    // Six colours with six kinds make 36 names, such as chip_red_linebomb_h, and each of them must
    // be in the index.
    for (const char* color : {"red", "green", "blue", "yellow", "purple", "orange"})
        for (const char* kind :
             {"", "_simplebomb", "_crossbomb", "_linebomb_h", "_linebomb_v", "_colorbomb"})
            EXPECT_NE(SpriteLibrary::Find(std::string("chip_") + color + kind), nullptr)
                << color << kind;
    for (const char* name : {"colorbomb",
                             "ultracolorbomb",
                             "rainbowheart",
                             "ladybird_red",
                             "stone",
                             "sugar",
                             "jelly_1",
                             "jelly_2",
                             "jam",
                             "block_1",
                             "block_2",
                             "block_3",
                             "branch",
                             "weed",
                             "cell_light",
                             "cell_dark",
                             "wall",
                             "generator",
                             "teleport_in",
                             "teleport_out",
                             "gravity_arrow",
                             "sugar_exit",
                             "panel",
                             "button_green",
                             "button_green_pressed",
                             "button_blue",
                             "button_blue_pressed",
                             "star",
                             "star_empty",
                             "icon_pause",
                             "background_meadow",
                             "map_node_locked",
                             "map_node_open",
                             "map_node_current",
                             "heart",
                             "seed",
                             "spin_wheel",
                             "spin_pointer",
                             "scorebar_frame",
                             "scorebar_fill"})
        EXPECT_NE(SpriteLibrary::Find(name), nullptr) << name;
    for (const char* item : {"spoon", "finger", "shaker", "hand", "bombs", "ladybird", "rainbow",
                             "move", "time", "life", "seed", "spin"})
        EXPECT_NE(SpriteLibrary::Find(std::string("item_") + item), nullptr) << item;
    // The panel must have a border in the index, since that is what lets it be drawn in nine
    // parts.
    EXPECT_TRUE(SpriteLibrary::Find("panel")->nineSlice());

    for (auto& name : SpriteLibrary::Names()) {
        auto img = SpriteLibrary::Raster(name, 24, 24);
        ASSERT_NE(img, nullptr) << name;
        int opaque = 0;
        // Starting at 3 and stepping by 4 visits just the alpha bytes. One pixel of the 576 that
        // is not fully transparent is enough to pass.
        for (size_t i = 3; i < img->rgba.size(); i += 4)
            opaque += img->rgba[i] > 0;
        EXPECT_GT(opaque, 0) << name << " renders as nothing";
    }
}

}  // namespace
