// Whole levels played by the greedy bot the way a level designer plays them: one call of
// `dewdrop simulate --runs 20 --jobs 1` in a fresh process of the game program built beside
// the benchmarks. A call starts the program, loads the game's content and reads the game
// scene once, then plays the runs one after another in a worker process (for each, the
// scene's objects made, the map, the level popup, the bot's thinking and every frame up to
// the end page). The figure is the game time of all its runs per second of processor time
// of the whole call, the call's own share included, spread over its 20 runs; the same per
// wall-clock second is shown beside it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_setup.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The runs of one call: a designer's usual look at a level.
constexpr int kRunsPerCall = 20;

// The game program of this build, beside the benchmark program.
fs::path GameProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path() / "dewdrop";
}

// Processor time (user and system) of the finished children of this process and theirs.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Call {
    std::string error;  // empty when the call ran and every run ended as a win or a loss
    nlohmann::json summary;
    double cpuSeconds = 0, wallSeconds = 0;
};

// Runs the program with these arguments and reads its --json summary from its output.
Call Simulate(const std::vector<std::string>& args) {
    Call call;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {"no pipe for the call", {}, 0, 0};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    const double cpuBefore = ChildrenCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[1 << 16];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    close(out[0]);
    if (spawned != 0) return {"cannot start " + args[0], {}, 0, 0};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    call.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    call.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;

    call.summary = nlohmann::json::parse(text, nullptr, false);
    if (call.summary.is_discarded() || !call.summary.contains("levels"))
        call.error = "the call printed no summary";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        call.error = "a run timed out or could not be played";
    return call;
}

// arg 0: shipped level 2; arg 1: the 12 x 12 benchmark level.
void BM_SimulatedLevel(benchmark::State& state) {
    const fs::path program = GameProgram();
    if (program.empty() || !fs::exists(program)) {
        state.SkipWithError("the game program is not built beside the benchmarks");
        return;
    }
    std::vector<std::string> what = {"--level", "2"};
    if (state.range(0) == 1) what = {"--level-file", bench::LevelPath("play_12x12.json").string()};
    state.SetLabel(state.range(0) == 1 ? "12x12 level, greedy" : "level 2, greedy");

    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    int64_t runs = 0, frames = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        std::vector<std::string> args = {program.string(), "simulate"};
        args.insert(args.end(), what.begin(), what.end());
        args.insert(args.end(), {"--runs", std::to_string(kRunsPerCall), "--jobs", "1", "--bot",
                                 "greedy", "--json", "--seed", std::to_string(seed)});
        seed += kRunsPerCall;  // every call plays games of its own

        Call call = Simulate(args);
        if (!call.error.empty()) {
            state.SkipWithError(call.error.c_str());
            return;
        }
        state.SetIterationTime(call.wallSeconds);
        for (const auto& level : call.summary["levels"])
            for (const auto& run : level["results"]) {
                gameSeconds += run.value("gameSeconds", 0.0);
                frames += run.value("frames", int64_t{0});
                ++runs;
            }
        cpuSeconds += call.cpuSeconds;
        wallSeconds += call.wallSeconds;
    }
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["runs_per_call"] = kRunsPerCall;
    state.counters["game_s_per_run"] = runs ? gameSeconds / static_cast<double>(runs) : 0;
    state.counters["cpu_ms_per_run"] = runs ? 1e3 * cpuSeconds / static_cast<double>(runs) : 0;
    state.counters["cpu_us_per_frame"] =
        frames ? 1e6 * cpuSeconds / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SimulatedLevel)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
