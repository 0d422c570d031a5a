// A whole level played by the greedy bot, from the game's first page to the end page, the
// way `dewdrop simulate` plays it: each run in a fresh process. The figure is the game time
// played per second of one core's processor time, measured inside the run (the scene
// loading, the level popup and the bot's thinking included; starting the process not); the
// same per wall-clock second is shown beside it.
#include <benchmark/benchmark.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "app/simulate.h"
#include "game_setup.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// arg 0: shipped level 2; arg 1: the 12 x 12 benchmark level.
void BM_SimulatedLevel(benchmark::State& state) {
    bench::LoadContentOnce();
    bench::EndCurrentGame();
    int level = 2;
    if (state.range(0) == 1) level = bench::RegisterLevel("play_12x12.json");
    state.SetLabel(state.range(0) == 1 ? "12x12 level, greedy" : "level 2, greedy");
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    int64_t runs = 0, frames = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        app::RunPlan plan;
        plan.level = level;
        plan.seed = seed++;
        plan.bot = app::BotKind::Greedy;
        // The child sends the run's result and the processor time the run took.
        auto answers = app::RunInProcesses(1, 1, [&](int) {
            double before = CpuSeconds();
            nlohmann::json j = app::PlayRun(plan).ToJson();
            j["cpuSeconds"] = CpuSeconds() - before;
            return j.dump();
        });
        if (!answers[0]) {
            state.SkipWithError("the run's process died");
            return;
        }
        nlohmann::json j = nlohmann::json::parse(*answers[0]);
        app::RunResult r = app::RunResult::FromJson(j);
        cpuSeconds += j.value("cpuSeconds", 0.0);
        if (r.result != "win" && r.result != "lose") {
            state.SkipWithError(("the run ended as " + r.result + ": " + r.error).c_str());
            return;
        }
        state.SetIterationTime(r.wallSeconds);
        gameSeconds += r.gameSeconds;
        wallSeconds += r.wallSeconds;
        frames += r.frames;
        ++runs;
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s_per_run"] = runs ? gameSeconds / static_cast<double>(runs) : 0;
    state.counters["cpu_us_per_frame"] = frames ? 1e6 * cpuSeconds / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SimulatedLevel)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
