// The window's painting: the frame of level 24 built and painted by the window's own
// painter on SDL's software renderer (the path of a window without a GPU), into a picture
// in memory of the window's size, with the board at rest and in cascades. The painter
// paints only what changed since the last frame, as in the window; every painted frame is
// also painted whole on a second picture, and the two must match pixel for pixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "board/slot.h"
#include "chips/chip.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"
#include "engine/sdl/memory_canvas.h"
#include "game_setup.h"

namespace {

bench::LevelInPlay* Level24() {
    return bench::CurrentShippedGame(24);
}

void KnockOutBottomHalf() {
    for (const auto& [coord, ref] : Slot::all)
        if (Slot* slot = ref.get(); slot && coord.y < 4)
            if (Chip* chip = slot->chip()) chip->DestroyChip();
}

// Arguments: width, height, cascades (0: at rest, 1: in cascades), only changes painted.
void BM_WindowPaint(benchmark::State& state) {
    bench::LevelInPlay* game = Level24();
    if (!game) {
        state.SkipWithError("level 24 cannot be played");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool cascades = state.range(2) != 0;
    // 0: the whole frame painted every frame, as the window did before it painted only
    // what changed.
    const bool onlyChanges = state.range(3) != 0;
    engine::MemoryCanvas canvas(w, h), whole(w, h);
    if (!canvas.ready() || !whole.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Scene& scene = game->driver().scene();
    engine::DrawList list;
    // The interface is laid out for the window's size, as in a window of that size.
    engine::Screen::SetSize(w, h);
    // At rest the ornaments hold still, as the window lets them after a few still seconds.
    engine::Animation::Rest(!cascades);
    game->StepUntilQuiet();
    // Resting: more than five still seconds, so that the hint flashes as it does then.
    if (!cascades)
        for (int i = 0; i < 400; ++i)
            game->Step();
    engine::SceneRenderer::BuildDrawList(scene, list, w, h);
    canvas.Paint(list, true);  // the sprites are made at this size first: start-up work
    // DEWDROP_FRAME_HASHES=FILE: one line per frame with a hash of its pixels, so that two
    // builds of the painter can be compared frame for frame.
    std::FILE* hashes = nullptr;
    if (const char* path = std::getenv("DEWDROP_FRAME_HASHES")) hashes = std::fopen(path, "a");
    if (hashes)
        std::fprintf(hashes, "# %d x %d, cascades %d, changes %d\n", w, h, cascades, onlyChanges);
    int64_t mismatches = 0, painted = 0;
    double buildSeconds = 0;
    double area = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cascades && bench::LevelInPlay::Quiet()) KnockOutBottomHalf();
        game->Step();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        engine::SceneRenderer::BuildDrawList(scene, list, w, h);
        auto t1 = std::chrono::steady_clock::now();
        bool drew = canvas.Paint(list, !onlyChanges);
        buildSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.PauseTiming();
        whole.Paint(list, true);
        if (std::memcmp(canvas.pixels(), whole.pixels(), canvas.bytes()) != 0) {
            ++mismatches;
        }
        if (hashes) {
            uint64_t hash = 1469598103934665603ull;
            const uint8_t* p = canvas.pixels();
            for (size_t i = 0; i < canvas.bytes(); ++i)
                hash = (hash ^ p[i]) * 1099511628211ull;
            std::fprintf(hashes, "%016llx\n", static_cast<unsigned long long>(hash));
        }
        if (drew) {
            ++painted;
            for (const auto& box : canvas.Painted())
                area += double(box[2]) * box[3];
        }
        state.ResumeTiming();
    }
    if (hashes) std::fclose(hashes);
    engine::Animation::Rest(false);
    engine::Screen::SetSize(720, 1280);
    state.counters["mismatched_frames"] = static_cast<double>(mismatches);
    state.counters["painted_frames"] = static_cast<double>(painted);
    state.counters["screens_painted_per_frame"] =
        area / (double(w) * h) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["build_ms"] =
        buildSeconds * 1e3 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_WindowPaint)
    ->ArgNames({"w", "h", "cascades", "changes"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int changes : {0, 1})
            for (int cascades : {0, 1})
                for (auto [w, h] : {std::pair{540, 960}, {720, 1280}, {1080, 1920}})
                    b->Args({w, h, cascades, changes});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
