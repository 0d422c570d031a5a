// Drawing: one frame of the field page with a full 12 x 12 board painted on the software
// surface at 720 x 1280, and the game's start-up from a fresh process to its first drawn
// frame.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/scene.h"
#include "game_setup.h"
#include "startup_probe.h"

extern char** environ;

namespace {

void BM_RenderFieldPage(benchmark::State& state) {
    bench::LevelInPlay* game = bench::CurrentGame("full_12x12.json");
    if (!game) {
        state.SkipWithError("the benchmark level cannot be played");
        return;
    }
    engine::Scene& scene = game->driver().scene();
    engine::DrawList list;
    // The first drawing rasterises the sprites at this size; that is start-up work.
    engine::SceneRenderer::BuildDrawList(scene, list, 720, 1280);
    benchmark::DoNotOptimize(engine::RasterizeDrawList(list));
    size_t commands = 0;
    for (auto _ : state) {
        engine::SceneRenderer::BuildDrawList(scene, list, 720, 1280);
        auto image = engine::RasterizeDrawList(list);
        benchmark::DoNotOptimize(image);
        commands = list.items.size();
    }
    state.counters["draw_commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_RenderFieldPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Starts this program again as the start-up probe and times it from the start of the
// process to the line the probe prints once its first frame is drawn.
double TimeOneStart(std::string& failure) {
    int out[2];
    if (pipe(out) != 0) {
        failure = "no pipe";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(bench::kStartupProbeFlag), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        failure = "the probe cannot be started";
        return -1;
    }
    char line[64] = {};
    ssize_t n = read(out[0], line, sizeof line - 1);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || std::string(line, 5) != "frame" || !WIFEXITED(status) || WEXITSTATUS(status)) {
        failure = "the probe did not draw its first frame";
        return -1;
    }
    return seconds;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    std::string failure;
    // The first start fills the sprite cache on disk, as the first start after an install
    // does; the timed ones start warm.
    if (TimeOneStart(failure) < 0) {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        double seconds = TimeOneStart(failure);
        if (seconds < 0) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
