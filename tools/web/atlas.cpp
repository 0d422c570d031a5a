// Rasterises every sprite of the index with the desktop game's own SVG renderer and packs
// the pictures into PNG atlas pages for the browser build, which has no SVG renderer:
//
//   dewdrop_atlas SPRITES_DIR OUT_DIR [PIXELS_PER_UNIT]
//
// Each sprite is drawn at PIXELS_PER_UNIT (default 200: a 540 x 960 portrait view at a
// device pixel ratio of 2 shows about 100 pixels per unit per ratio), capped so that no
// edge exceeds one page. OUT_DIR gets page-N.png and index.json, which names for every
// sprite its page and rectangle and the index's own values (size, pivot, borders, source
// size), so the browser reads the same sprite data the desktop reads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/sdl/image_file.h"
#include "engine/sprite_library.h"

namespace fs = std::filesystem;
using engine::SpriteImage;
using engine::SpriteLibrary;

namespace {
constexpr int kPage = 2048;
constexpr int kPad = 1;  // keeps neighbours from bleeding into a picture's filtered edge

struct Placed {
    std::string name;
    std::shared_ptr<const SpriteImage> image;
    int page = 0, x = 0, y = 0;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dewdrop_atlas SPRITES_DIR OUT_DIR [PIXELS_PER_UNIT]\n");
        return 2;
    }
    const fs::path spritesDir = argv[1], out = argv[2];
    const float density = argc > 3 ? std::stof(argv[3]) : 200.0f;
    SpriteLibrary::SetCacheDir("");
    SpriteLibrary::Load(spritesDir, SpriteLibrary::SvgRead::Whole);
    if (!SpriteLibrary::errors().list().empty()) {
        std::fprintf(stderr, "%s\n", SpriteLibrary::errors().ToString().c_str());
        return 1;
    }
    std::vector<Placed> all;
    for (const std::string& name : SpriteLibrary::Names()) {
        const engine::SpriteInfo* info = SpriteLibrary::Find(name);
        const float edge = std::max(info->size.x, info->size.y);
        const float ppu = std::min(density, (kPage - 2 * kPad) / edge);
        auto image = SpriteLibrary::RasterAtDensity(name, ppu);
        if (!image) {
            std::fprintf(stderr, "dewdrop_atlas: %s does not render\n", name.c_str());
            return 1;
        }
        all.push_back({name, image});
    }
    // Tallest first onto shelves, left to right; a new page when one is full.
    std::sort(all.begin(), all.end(), [](const Placed& a, const Placed& b) {
        return a.image->height != b.image->height ? a.image->height > b.image->height
                                                  : a.name < b.name;
    });
    int page = 0, x = 0, y = 0, shelf = 0;
    for (Placed& p : all) {
        const int w = p.image->width + 2 * kPad, h = p.image->height + 2 * kPad;
        if (x + w > kPage) x = 0, y += shelf, shelf = 0;
        if (y + h > kPage) ++page, x = 0, y = 0, shelf = 0;
        p.page = page, p.x = x + kPad, p.y = y + kPad;
        x += w;
        shelf = std::max(shelf, h);
    }
    fs::create_directories(out);
    nlohmann::json index = nlohmann::json::object();
    index["pages"] = page + 1;
    for (int n = 0; n <= page; ++n) {
        // A page is only as wide and as tall as its pictures reach: a picture taller than
        // half a page stands alone on one, and the page's memory in the browser is its area.
        int width = 1, height = 1;
        for (const Placed& p : all)
            if (p.page == n) {
                width = std::max(width, p.x + p.image->width + kPad);
                height = std::max(height, p.y + p.image->height + kPad);
            }
        SpriteImage sheet;
        sheet.width = width;
        sheet.height = height;
        sheet.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (const Placed& p : all) {
            if (p.page != n) continue;
            for (int row = 0; row < p.image->height; ++row)
                std::copy_n(&p.image->rgba[static_cast<size_t>(row) * p.image->width * 4],
                            p.image->width * 4,
                            &sheet.rgba[(static_cast<size_t>(p.y + row) * width + p.x) * 4]);
        }
        std::string error;
        if (!engine::SavePng(sheet, out / ("page-" + std::to_string(n) + ".png"), &error)) {
            std::fprintf(stderr, "dewdrop_atlas: %s\n", error.c_str());
            return 1;
        }
    }
    for (const Placed& p : all) {
        const engine::SpriteInfo* info = SpriteLibrary::Find(p.name);
        index["sprites"][p.name] = {
            {"page", p.page},
            {"rect", {p.x, p.y, p.image->width, p.image->height}},
            {"file", info->file},
            {"size", {info->size.x, info->size.y}},
            {"pivot", {info->pivot.x, info->pivot.y}},
            {"border", {info->border[0], info->border[1], info->border[2], info->border[3]}},
            {"sourceSize", {info->sourceSize.x, info->sourceSize.y}},
        };
    }
    std::ofstream(out / "index.json") << index.dump(1) << "\n";
    std::printf("dewdrop_atlas: %zu sprites on %d pages in %s\n", all.size(), page + 1,
                out.string().c_str());
    return 0;
}
