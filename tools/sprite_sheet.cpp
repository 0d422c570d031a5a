// Contact sheet of the game's sprites: every sprite of the index rendered through the
// sprite library, once on meadow green and once on white, with its name underneath, into
// one PNG. Also times a cold and a warm start of the sprite cache (--measure).
//
// Built and run by tools/sprite_sheet; see there for the options.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/sprite_library.h"

using engine::SpriteLibrary;
namespace fs = std::filesystem;

namespace {

// What the command line can set. Of the three mode flags, measure is looked at first, then ui,
// then board; with none set the contact sheet is drawn.
struct Options {
    fs::path sprites = fs::path(DEWDROP_SOURCE_DIR) / "assets" / "sprites";
    fs::path out = "sprite_sheet.png";
    // Pixels of one square tile. Each sprite takes two of them side by side.
    int tile = 96;
    int columns = 10;
    std::string filter;  // only names matching this regular expression
    bool measure = false;
    bool board = false;
    bool ui = false;
};

// Draws straight RGBA pixels onto a cairo context at (x, y).
void Blit(cairo_t* cr, const engine::SpriteImage& img, double x, double y) {
    // Cairo wants 32-bit pixels with premultiplied alpha, while the library hands out straight
    // RGBA bytes, so the picture is converted into a temporary surface first.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    // Cairo asks for a flush before the pixels are touched directly and for mark_dirty afterwards;
    // without the latter it may go on using what it held before.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // A row may be longer than width * 4 bytes, so rows are stepped by the stride.
    const int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < img.height; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(data + j * stride);
        for (int i = 0; i < img.width; ++i) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(j) * img.width + i) * 4];
            const uint32_t a = p[3];
            // Adding 127 before dividing by 255 rounds to the nearest value: a channel of 200 at
            // alpha 128 gives 25727 / 255 = 100. At alpha 0 the colour vanishes too, as
            // premultiplied pixels require.
            const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255,
                           b = (p[2] * a + 127) / 255;
            // The format is defined as a native 32-bit word with alpha on top, so the channels are
            // shifted into place rather than written byte by byte.
            row[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    // Drops only this function's reference. The context keeps its own for as long as the surface
    // is its source.
    cairo_surface_destroy(s);
}

// The pixel size a sprite gets on the sheet: its longer side is `tile` (wide pictures
// such as backgrounds get up to three tiles).
void TileSize(const engine::SpriteInfo& info, int tile, int& w, int& h) {
    // At tile 96 a sprite twice as wide as high becomes 96 x 48, and one twice as high as wide 48
    // x 96. The short side is kept at 1 pixel or more, so a very thin sprite still gives a valid
    // raster size.
    const float aspect = info.size.x / info.size.y;
    if (aspect >= 1) {
        w = tile;
        h = std::max(1, static_cast<int>(std::lround(tile / aspect)));
    } else {
        h = tile;
        w = std::max(1, static_cast<int>(std::lround(tile * aspect)));
    }
}

int Sheet(const Options& o) {
    std::vector<std::string> names;
    // Without a filter the pattern "." matches each non-empty name. The search is not anchored, so
    // "bomb" finds every name with bomb anywhere in it.
    const std::regex filter(o.filter.empty() ? "." : o.filter);
    for (auto& n : SpriteLibrary::Names())
        if (std::regex_search(n, filter)) names.push_back(n);
    const int pad = 8, label = 14;
    // Room for two tiles with padding left, between and right, and the label strip below. At the
    // default tile of 96 a cell is 216 x 126 pixels.
    const int cellW = o.tile * 2 + pad * 3, cellH = o.tile + pad * 2 + label;
    // Fewer sprites than columns shrink the sheet to fit. The lower bound of 1 keeps the divisions
    // below valid when the filter matches nothing.
    const int cols = std::min<int>(o.columns, std::max<size_t>(1, names.size()));
    // Rounds up: 23 sprites in 10 columns give (23 + 9) / 10 = 3 rows. No sprites give 0, which is
    // why the surface height is taken from at least one row.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cellW, std::max(1, rows) * cellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (size_t i = 0; i < names.size(); ++i) {
        const double x = static_cast<double>(i % cols) * cellW,
                     y = static_cast<double>(i / cols) * cellH;
        // meadow green half, white half
        cairo_set_source_rgb(cr, 0.55, 0.77, 0.42);
        cairo_rectangle(cr, x + pad, y + pad, o.tile, o.tile);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, x + pad * 2 + o.tile, y + pad, o.tile, o.tile);
        cairo_fill(cr);
        // The names come from the library's own index, so the result is used without a null check.
        const engine::SpriteInfo* info = SpriteLibrary::Find(names[i]);
        int w, h;
        TileSize(*info, o.tile, w, h);
        // When a sprite cannot be rendered its two tiles stay empty above the name, so the gap
        // shows on the sheet.
        if (auto img = SpriteLibrary::Raster(names[i], w, h)) {
            // Centres the sprite on its tile: a 96 x 48 picture is moved down by 24.
            const double ox = (o.tile - w) / 2.0, oy = (o.tile - h) / 2.0;
            Blit(cr, *img, x + pad + ox, y + pad + oy);
            Blit(cr, *img, x + pad * 2 + o.tile + ox, y + pad + oy);
        }
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
        // Text is placed by its baseline, here 2 pixels above the bottom of the label strip.
        cairo_move_to(cr, x + pad, y + pad + o.tile + label - 2);
        cairo_show_text(cr, names[i].c_str());
    }
    cairo_destroy(cr);
    // The status is kept until the surface is freed, so the failure path needs no cleanup of its
    // own.
    const auto status = cairo_surface_write_to_png(sheet, o.out.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", o.out.c_str(),
                     cairo_status_to_string(status));
        return 1;
    }
    std::printf("%zu sprites -> %s\n", names.size(), o.out.c_str());
    return 0;
}

// Draws a sprite with its pivot at (x, y) pixels, turned by `degrees` counter-clockwise, at
// `ppu` pixels per world unit, the way the game's renderer places it.
void Place(cairo_t* cr, const std::string& name, double x, double y, double ppu, double degrees = 0,
           double scale = 1) {
    // An unknown name or a failed raster draws nothing, so the sample screens still come out when
    // a sprite is missing.
    const engine::SpriteInfo* info = SpriteLibrary::Find(name);
    if (!info) return;
    // The sprite is rendered at its final pixel size, and the context is only moved and turned,
    // not scaled, which keeps the art sharp.
    const int w = std::max(1, static_cast<int>(std::lround(info->size.x * ppu * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(info->size.y * ppu * scale)));
    auto img = SpriteLibrary::Raster(name, w, h);
    if (!img) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Cairo's y axis points down, so a positive angle turns clockwise on screen; the minus sign
    // makes it counter-clockwise.
    cairo_rotate(cr, -degrees * M_PI / 180);
    // The pivot is a fraction of the size measured from the bottom left, while Blit wants the top
    // left corner. For 100 x 60 pixels a pivot of (0.5, 0.5) gives (-50, -30), and one at the
    // bottom edge moves the picture up by its whole height.
    Blit(cr, *img, -info->pivot.x * w, -(1 - info->pivot.y) * h);
    cairo_restore(cr);
}

// A sample level screen: the meadow, an 8 x 8 board with every kind of cell content, the
// score bar and a few interface pieces, at the pixel size of a 540 x 960 window.
int Board(const Options& o) {
    const int W = 540, H = 960, N = 8;
    // One cell is 0.7 world units wide, so 60 pixels per cell means about 85.7 pixels per unit.
    const double cellPx = 60, ppu = cellPx / 0.7;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surf);
    cairo_set_source_rgb(cr, 0.55, 0.77, 0.42);
    cairo_paint(cr);
    if (auto bg = SpriteLibrary::Raster("background_meadow", W, H)) Blit(cr, *bg, 0, 0);
    // The centre of the top left cell: (540 - 480) / 2 + 30 = 60 across and 280 down.
    const double ox = (W - N * cellPx) / 2 + cellPx / 2, oy = 250 + cellPx / 2;
    auto at = [&](int x, int y, double& px, double& py) {  // board y grows upwards
        px = ox + x * cellPx;
        // Row 7 lies at 280 pixels and row 0 at 700, the bottom of the board.
        py = oy + (N - 1 - y) * cellPx;
    };
    const char* colors[] = {"red", "green", "blue", "yellow", "purple", "orange"};
    // Cells that are missing from the board: the two bottom corners and a pair in the middle. The
    // hedges further down use the same test.
    auto hole = [](int x, int y) {
        return (x == 0 && y == 0) || (x == 7 && y == 0) || (x == 3 && y == 4) || (x == 4 && y == 4);
    };
    double px, py;
    // The ground is drawn for the whole board before the contents, so no cell's ground can cover a
    // neighbour's chip that reaches over the edge.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (hole(x, y)) continue;
            at(x, y, px, py);
            Place(cr, (x + y) % 2 ? "cell_light" : "cell_dark", px, py, ppu);
            if (y <= 1 && x >= 2 && x <= 5) Place(cr, y == 0 ? "jelly_2" : "jelly_1", px, py, ppu);
            if (x >= 6 && y >= 2 && y <= 3) Place(cr, "jam", px, py, ppu);
        }
    at(0, 3, px, py);
    Place(cr, "teleport_in", px, py, ppu);
    at(7, 7, px, py);
    Place(cr, "teleport_out", px, py, ppu);
    at(1, 0, px, py);
    Place(cr, "sugar_exit", px, py, ppu);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (hole(x, y)) continue;
            at(x, y, px, py);
            if (y == 5 && x >= 2 && x <= 5) {
                // The row runs from strong to weak: x = 2, 3, 4 give block_3, block_2 and block_1,
                // and x = 5 repeats block_1 instead of reaching 0.
                Place(cr, "block_" + std::to_string(x - 2 > 2 ? 1 : 3 - (x - 2)), px, py, ppu);
                continue;
            }
            if (y == 2 && x == 1) {
                Place(cr, "weed", px, py, ppu);
                continue;
            }
            // A fixed formula, so the picture is the same on each run. At (2, 2) it gives 24 % 6 =
            // 0, which is red, and the next line turns that into chip_red_simplebomb. The bomb
            // lines extend the colour name; the ones from rainbowheart on replace it whole.
            std::string chip = std::string("chip_") + colors[(x * 7 + y * 3 + x * y) % 6];
            if (x == 2 && y == 2) chip += "_simplebomb";
            if (x == 5 && y == 1) chip += "_linebomb_h";
            if (x == 6 && y == 6) chip += "_linebomb_v";
            if (x == 3 && y == 6) chip += "_crossbomb";
            if (x == 1 && y == 6) chip += "_colorbomb";
            if (x == 4 && y == 2) chip = "rainbowheart";
            if (x == 5 && y == 3) chip = "ultracolorbomb";
            if (x == 0 && y == 5) chip = "stone";
            if (x == 1 && y == 1) chip = "sugar";
            if (x == 6 && y == 0) chip = std::string("ladybird_") + colors[2];
            Place(cr, chip, px, py, ppu);
            // Drawn after the chip, so the branch lies over it.
            if (x == 4 && y == 6) Place(cr, "branch", px, py, ppu);
            if (x == 0 && y == 4)
                Place(cr, "gravity_arrow", px + cellPx * 0.3, py - cellPx * 0.3, ppu, 0);
        }
    for (int x = 0; x < N; ++x) {
        at(x, 7, px, py);
        Place(cr, "generator", px, py, ppu);
    }
    // hedges on every cell side without a neighbour (edge of the board or a hole)
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (hole(x, y)) continue;
            // The sides in the order right, left, up and down, in board coordinates.
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                bool open = nx >= 0 && ny >= 0 && nx < N && ny < N && !hole(nx, ny);
                // Set from the left cell only. Its neighbour at (3, 3) still counts this side as
                // open, so the hedge is not drawn twice.
                if (x == 2 && y == 3 && k == 0) open = false;  // an inner wall
                if (open) continue;
                at(x, y, px, py);
                // 0.504 of a cell is 30.24 pixels, a touch beyond the shared edge. The vertical
                // part is subtracted because board y grows upwards, and the sprite is turned by 90
                // degrees for the sides above and below.
                Place(cr, "wall", px + dx[k] * cellPx * 0.504, py - dy[k] * cellPx * 0.504, ppu,
                      dy[k] ? 90 : 0);
            }
        }
    // interface pieces
    Place(cr, "scorebar_frame", W / 2.0, 170, 100);
    // Interface pieces use 100 pixels per unit instead of the board's scale; the last number is
    // each piece's own scale.
    Place(cr, "panel", 100, 90, 100, 0, 0.8);
    Place(cr, "star", 340, 170, 100, 0, 0.35);
    Place(cr, "button_round_blue", 480, 60, 100, 0, 0.7);
    Place(cr, "icon_pause", 480, 60, 100, 0, 0.5);
    Place(cr, "button_green", 170, 860, 100, 0, 0.9);
    Place(cr, "button_blue", 370, 860, 100, 0, 0.9);
    Place(cr, "item_spoon", 60, 860, 100, 0, 0.6);
    Place(cr, "item_shaker", 480, 860, 100, 0, 0.6);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surf, o.out.c_str());
    cairo_surface_destroy(surf);
    std::printf("board -> %s\n", o.out.c_str());
    return 0;
}

// A nine-slice sprite stretched over the box (x, y, w, h): corners keep their size, edges
// stretch along one axis, the middle along both. Source pixels are screen pixels times k.
void NineSlice(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
               double k = 1) {
    const engine::SpriteInfo* info = SpriteLibrary::Find(name);
    if (!info) return;
    // The whole sprite is rendered once at its source size times k, and the nine parts are cut out
    // of that picture.
    const int iw = static_cast<int>(std::lround(info->sourceSize.x * k));
    const int ih = static_cast<int>(std::lround(info->sourceSize.y * k));
    auto img = SpriteLibrary::Raster(name, iw, ih);
    if (!img) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    {
        cairo_t* c = cairo_create(s);
        Blit(c, *img, 0, 0);
        cairo_destroy(c);
    }
    // The borders are stored in the order left, bottom, right, top.
    const double l = info->border[0] * k, b = info->border[1] * k, r = info->border[2] * k,
                 t = info->border[3] * k;
    // The cut lines in the picture, counted from the top, so the top border comes first. With
    // borders of 20 and k = 0.6, a box 150 wide is split into 12, 126 and 12 pixels.
    const double sx[] = {0, l, iw - r, static_cast<double>(iw)},
                 sy[] = {0, t, ih - b, static_cast<double>(ih)};
    const double dx[] = {x, x + l, x + w - r, x + w}, dy[] = {y, y + t, y + h - b, y + h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            const double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
            // A border of zero gives an empty part, and a box narrower than its two borders gives
            // a middle of negative size. Both are skipped, which also keeps the scale below from
            // dividing by zero.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            cairo_save(cr);
            // The clip is set before the scaling, in screen pixels, so each part fills exactly its
            // own box and nothing spills into the next.
            cairo_rectangle(cr, dx[i], dy[j], dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx[i], dy[j]);
            // For a corner both factors are 1, as its source and target sizes are equal; an edge
            // is stretched along one axis only.
            cairo_scale(cr, dw / sw, dh / sh);
            cairo_set_source_surface(cr, s, -sx[i], -sy[j]);
            // Filtering near the rim of the picture would blend in transparent pixels and leave
            // faint seams; PAD repeats the rim pixels instead. It belongs to the current source,
            // so it has to follow set_source_surface.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    cairo_surface_destroy(s);
}

// Here (x, y) is the middle of the text. The width and bearing of the drawn glyphs centre it
// across, and a baseline 0.36 of the font size below y roughly centres it in height.
void Label(cairo_t* cr, const char* text, double x, double y, double size, double r = 1,
           double g = 1, double b = 1) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // The shadow goes first, 1 pixel to the right and 2 down, so the text lands on top of it.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing + 1, y + size * 0.36 + 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_show_text(cr, text);
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y + size * 0.36);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_show_text(cr, text);
}

// A sample level-start popup over the level map, to judge the interface pieces together.
int Ui(const Options& o) {
    const int W = 540, H = 960;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surf);
    // The map is 1080 pixels high in a window of 960, so 60 are cut off at the top and 60 at the
    // bottom.
    if (auto bg = SpriteLibrary::Raster("map_location_1", W, 1080)) Blit(cr, *bg, 0, -60);
    const double ppu = W / 10.24;
    // Node positions in pixels of a 1024 x 2048 map picture. The first, (512, 1900), lands at x =
    // 270 and y = 1002 - 60 = 942 in the window.
    const double places[][2] = {{512, 1900}, {330, 1810}, {260, 1640}, {330, 1490}, {540, 1370}};
    const char* nodes[] = {"map_node_open", "map_node_open", "map_node_current", "map_node_locked",
                           "map_node_locked"};
    for (int i = 0; i < 5; ++i) {
        const double x = places[i][0] * W / 1024, y = places[i][1] * 1080 / 2048 - 60;
        Place(cr, nodes[i], x, y, ppu * 0.9);
        // Only the first three nodes get a number, and only the first two have stars: three on
        // level 1, two on level 2.
        if (i < 3) {
            char n[4];
            std::snprintf(n, sizeof n, "%d", i + 1);
            Label(cr, n, x, y - 3, 22);
        }
        if (i < 2) Place(cr, i ? "stars_2" : "stars_3", x, y - 34, ppu * 0.45);
    }
    // top bar: lives and seeds
    NineSlice(cr, "panel_inner", 14, 14, 150, 56, 0.6);
    Place(cr, "heart", 40, 42, 100, 0, 0.45);
    Label(cr, "5", 100, 40, 24, 0.45, 0.3, 0.15);
    NineSlice(cr, "panel_inner", 180, 14, 170, 56, 0.6);
    Place(cr, "seed", 206, 42, 100, 0, 0.45);
    Label(cr, "1250", 276, 40, 22, 0.45, 0.3, 0.15);
    Place(cr, "button_round_green", 338, 42, 100, 0, 0.42);
    Place(cr, "icon_plus", 338, 40, 100, 0, 0.3);
    Place(cr, "button_round_blue", 500, 42, 100, 0, 0.5);
    Place(cr, "icon_settings", 500, 40, 100, 0, 0.38);
    // dim the map behind the popup
    cairo_set_source_rgba(cr, 0.05, 0.1, 0.05, 0.45);
    cairo_paint(cr);
    NineSlice(cr, "panel", 40, 230, 460, 560);
    NineSlice(cr, "ribbon", 70, 190, 400, 100);
    Label(cr, "Level 3", 270, 232, 34);
    // The outer stars sit 20 pixels lower and lean 10 degrees outwards, to either side of the
    // bigger one in the middle.
    Place(cr, "star_empty", 170, 350, 100, 10, 0.7);
    Place(cr, "star", 270, 330, 100, 0, 0.9);
    Place(cr, "star_empty", 370, 350, 100, -10, 0.7);
    NineSlice(cr, "panel_inner", 80, 410, 380, 150);
    Place(cr, "goal_jelly", 150, 485, 100, 0, 0.8);
    Place(cr, "goal_block", 270, 485, 100, 0, 0.8);
    Place(cr, "goal_sugardrop", 390, 485, 100, 0, 0.8);
    const char* boosters[] = {"item_bombs", "item_rainbow", "item_ladybird"};
    for (int i = 0; i < 3; ++i) {
        // Slots of 112 pixels every 126 leave gaps of 14. The last slot shows the locked picture
        // in place of an item.
        NineSlice(cr, "panel_inner", 88 + i * 126, 580, 112, 100, 0.7);
        Place(cr, i == 2 ? "booster_locked" : boosters[i], 144 + i * 126, 630, 100, 0, 0.7);
    }
    NineSlice(cr, "button_green", 130, 700, 280, 96);
    Label(cr, "Play", 270, 742, 32);
    // The pressed face is placed next to the normal one below, so the two can be compared in one
    // picture.
    NineSlice(cr, "button_blue_pressed", 60, 840, 200, 80);
    Label(cr, "Store", 160, 876, 26);
    NineSlice(cr, "button_blue", 280, 840, 200, 80);
    Label(cr, "Map", 380, 876, 26);
    // Drawn last, so the close button lies over the corner of the panel.
    Place(cr, "button_round_blue", 482, 238, 100, 0, 0.6);
    Place(cr, "icon_close", 482, 236, 100, 0, 0.45);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surf, o.out.c_str());
    cairo_surface_destroy(surf);
    std::printf("interface -> %s\n", o.out.c_str());
    return 0;
}

// Uses the steady clock, which does not jump when the system time is changed.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every sprite at the two densities a phone-sized and a large window use.
double RasterAll(const std::vector<float>& densities, size_t& pixels) {
    auto t0 = std::chrono::steady_clock::now();
    // The count starts anew on each call, so a caller that passes the same variable again reads
    // the last pass only.
    pixels = 0;
    for (float ppu : densities)
        for (auto& n : SpriteLibrary::Names())
            if (auto img = SpriteLibrary::RasterAtDensity(n, ppu)) pixels += img->rgba.size() / 4;
    return Seconds(t0);
}

int Measure(const Options& o) {
    // The process id in the name keeps two measurements that run at once out of each other's
    // cache.
    const fs::path cache =
        fs::temp_directory_path() / ("dewdrop-sprite-measure-" + std::to_string(getpid()));
    auto t0 = std::chrono::steady_clock::now();
    SpriteLibrary::SetCacheDir("");
    SpriteLibrary::Load(o.sprites);
    std::printf("index load (parses every SVG): %.1f ms, %zu sprites\n", Seconds(t0) * 1e3,
                SpriteLibrary::Names().size());
    // 100 px per unit is a 540 x 960 window, 200 a 1080 x 1920 one
    for (float ppu : {100.0f, 200.0f}) {
        // The old files go before the library is loaded again, so the cold pass finds nothing on
        // disk from the density before.
        fs::remove_all(cache);
        SpriteLibrary::SetCacheDir(cache);
        SpriteLibrary::Load(o.sprites);
        size_t pixels = 0;
        const double cold = RasterAll({ppu}, pixels);
        // Read before the next Load, as the later reading of the same counters is printed for the
        // warm pass.
        const int rendered = SpriteLibrary::stats().rasterised;
        SpriteLibrary::Load(o.sprites);  // a new start: memory empty, disk cache full
        const double warm = RasterAll({ppu}, pixels);
        // Taken before the third pass, so the figures for disk hits and renders belong to the warm
        // pass alone.
        const auto st = SpriteLibrary::stats();
        const double hot = RasterAll({ppu}, pixels);
        fs::remove_all(cache);
        // Emptied and loaded once more so that Prewarm starts cold too. The timer starts after the
        // load and covers the rendering only.
        SpriteLibrary::Load(o.sprites);
        auto tp = std::chrono::steady_clock::now();
        SpriteLibrary::Prewarm(ppu);
        std::printf("%3.0f px/unit: cold with Prewarm on %u threads: %.1f ms\n", ppu,
                    std::thread::hardware_concurrency(), Seconds(tp) * 1e3);
        std::printf(
            "%3.0f px/unit: cold %7.1f ms (%d rendered, %.1f Mpx), warm %5.1f ms (%d from disk, %d "
            "rendered), in memory %.2f ms\n",
            ppu, cold * 1e3, rendered, pixels / 1e6, warm * 1e3, st.diskHits, st.rasterised,
            hot * 1e3);
    }
    fs::remove_all(cache);
    // the slowest pictures, rendered once more without any cache
    SpriteLibrary::SetCacheDir("");
    SpriteLibrary::Load(o.sprites);
    std::vector<std::pair<double, std::string>> slow;
    for (auto& n : SpriteLibrary::Names()) {
        auto t = std::chrono::steady_clock::now();
        // The picture is thrown away; only the time it took counts.
        SpriteLibrary::RasterAtDensity(n, 200);
        slow.emplace_back(Seconds(t), n);
    }
    // Sorting through reverse iterators puts the largest time first.
    std::sort(slow.rbegin(), slow.rend());
    std::printf("slowest at 200 px/unit:");
    for (size_t i = 0; i < std::min<size_t>(6, slow.size()); ++i)
        std::printf(" %s %.0f ms%s", slow[i].second.c_str(), slow[i].first * 1e3,
                    i + 1 < 6 ? "," : "\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on, so the value is not read as an option in the next round. A missing value
        // gives an empty string, which atoi turns into 0 like any text that is not a number; the
        // limits then make it a tile of 8 or a single column.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out")
            o.out = next();
        else if (a == "--tile")
            o.tile = std::max(8, std::atoi(next().c_str()));
        else if (a == "--columns")
            o.columns = std::max(1, std::atoi(next().c_str()));
        else if (a == "--filter")
            o.filter = next();
        else if (a == "--sprites")
            o.sprites = next();
        else if (a == "--measure")
            o.measure = true;
        else if (a == "--board")
            o.board = true;
        else if (a == "--ui")
            o.ui = true;
        else {
            // An unknown option ends the run with 2, apart from the 1 that Sheet returns when the
            // picture cannot be written.
            std::fprintf(stderr,
                         "usage: sprite_sheet [--out FILE.png] [--tile PX] [--columns N] "
                         "[--filter REGEX] [--sprites DIR] [--measure] [--board] [--ui]\n");
            return 2;
        }
    }
    // Leaves before the shared loading below, because the measurement times its own loads and sets
    // up its own cache.
    if (o.measure) return Measure(o);
    SpriteLibrary::SetCacheDir("");  // the sheet is for looking at fresh art
    SpriteLibrary::Load(o.sprites);
    // Load errors are printed but do not end the run, so the sprites that did load can still be
    // looked at.
    if (SpriteLibrary::errors().hasErrors())
        std::fputs(SpriteLibrary::errors().ToString().c_str(), stderr);
    if (o.ui) return Ui(o);
    return o.board ? Board(o) : Sheet(o);
}
