// The benchmark program of `make bench`: every benchmark, then one line per budget with the
// figure measured, the budget and whether it holds. Exit code 1 when a budget is missed.
// Started with the start-up probe's flag, it is the probe instead (startup_probe.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game_setup.h"
#include "startup_probe.h"
#include "window_bench.h"

namespace {

struct Measured {
    double seconds = 0;     // real time of one iteration
    double cpuSeconds = 0;  // processor time of one iteration in this process
    std::map<std::string, double> counters;
};

// The console report, keeping every result for the budget lines.
class BudgetReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Measured m;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.seconds = run.GetAdjustedRealTime() / unit;
            m.cpuSeconds = run.GetAdjustedCPUTime() / unit;
            for (const auto& [name, counter] : run.counters)
                m.counters[name] = counter.value;
            results[run.benchmark_name()] = m;
        }
    }
    std::map<std::string, Measured> results;
};

// The figures are of one core: the processor time of the work, so that they hold on a
// machine that runs other work beside the benchmarks (its wall-clock time then grows, the
// work does not). Start-up is wall-clock time by nature and is measured as such.
enum class Figure { Cpu, Wall, Counter };

struct Budget {
    const char* what;
    const char* benchmark;
    Figure figure;
    const char* counter;  // the counter, for Figure::Counter
    double scale;         // the figure in the unit shown
    const char* unit;
    double limit;
    bool atLeast;  // the figure must reach the limit (else stay at or below it)
};

const Budget kBudgets[] = {
    {"frame at rest, 12 x 12", "BM_FrameAtRest/min_time:1.000", Figure::Cpu, nullptr, 1e6, "us", 20,
     false},
    {"frame in cascades, 12 x 12", "BM_FrameInCascades/min_time:1.000", Figure::Cpu, nullptr, 1e6,
     "us", 60, false},
    {"FindMoves, 12 x 12", "BM_FindMoves", Figure::Cpu, nullptr, 1e6, "us", 20, false},
    {"FindSolutions, 12 x 12", "BM_FindSolutions", Figure::Cpu, nullptr, 1e6, "us", 0, false},
    {"simulated level 2 (greedy)", "BM_SimulatedLevel/0/min_time:2.000/manual_time",
     Figure::Counter, "game_s_per_cpu_s", 1, "game-s/s", 1000, true},
    {"simulated 12 x 12 level (greedy)", "BM_SimulatedLevel/1/min_time:2.000/manual_time",
     Figure::Counter, "game_s_per_cpu_s", 1, "game-s/s", 3000, true},
    {"start-up to first drawn frame (warm cache)",
     "BM_StartupToFirstFrame/iterations:10/manual_time", Figure::Wall, nullptr, 1, "s", 0.5, false},
    {"drawing the field page, 720 x 1280", "BM_RenderFieldPage/min_time:1.000", Figure::Cpu,
     nullptr, 1e3, "ms", 0, false},
#define WINDOW_PAINT(size, args, cascades, changes, limit)                                    \
    {                                                                                         \
        "window paint, level 24, " size ", " cascades ", " changes,                           \
            "BM_WindowPaint/" args "/iterations:300", Figure::Cpu, nullptr, 1e3, "ms", limit, \
            false                                                                             \
    }
    WINDOW_PAINT("540 x 960", "w:540/h:960/cascades:0/changes:1", "at rest", "changes", 0),
    WINDOW_PAINT("720 x 1280", "w:720/h:1280/cascades:0/changes:1", "at rest", "changes", 0),
    WINDOW_PAINT("1080 x 1920", "w:1080/h:1920/cascades:0/changes:1", "at rest", "changes", 0),
    WINDOW_PAINT("540 x 960", "w:540/h:960/cascades:1/changes:1", "cascades", "changes", 0),
    WINDOW_PAINT("720 x 1280", "w:720/h:1280/cascades:1/changes:1", "cascades", "changes", 0),
    WINDOW_PAINT("1080 x 1920", "w:1080/h:1920/cascades:1/changes:1", "cascades", "changes", 6),
    WINDOW_PAINT("1080 x 1920", "w:1080/h:1920/cascades:1/changes:0", "cascades", "whole", 0),
#undef WINDOW_PAINT
    {"window: play to board on screen, level 24", "BM_WindowLevel/level:24/w:540/h:960",
     Figure::Counter, "play_to_board_s", 1, "s", 6, false},
    {"window: play to board on screen, level 1", "BM_WindowLevel/level:1/w:540/h:960",
     Figure::Counter, "play_to_board_s", 1, "s", 3.6, false},
    {"window: board at rest, level 24, 540 x 960", "BM_WindowLevel/level:24/w:540/h:960",
     Figure::Counter, "rest_cpu_percent", 1, "% of a core", 2, false},
    {"window: board at rest, level 24, 1080 x 1920", "BM_WindowLevel/level:24/w:1080/h:1920",
     Figure::Counter, "rest_cpu_percent", 1, "% of a core", 4, false},
    {"window: frame intervals over 20.8 ms, cascades, 1080 x 1920",
     "BM_WindowCascades/w:1080/h:1920", Figure::Counter, "intervals_over_20_8ms", 1, "intervals",
     0.5, false},
    {"window: longest frame interval in those cascades", "BM_WindowCascades/w:1080/h:1920",
     Figure::Counter, "longest_interval_ms", 1, "ms", 0, false},
    {"window paint: frames unlike a whole paint",
     "BM_WindowPaint/w:1080/h:1920/cascades:1/changes:1", Figure::Counter, "mismatched_frames", 1,
     "frames", 0.5, false},
};

// The result of a benchmark by the start of its name, so that the line survives a change
// of the library's name suffixes.
const Measured* Find(const std::map<std::string, Measured>& results, const std::string& name) {
    if (auto it = results.find(name); it != results.end()) return &it->second;
    std::string base = name.substr(0, name.find("/min_time"));
    base = base.substr(0, base.find("/iterations"));
    for (const auto& [key, m] : results)
        if (key.rfind(base, 0) == 0) return &m;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], bench::kStartupProbeFlag) == 0)
        return bench::RunStartupProbe();
    // --memory-probe LEVEL WIDTHxHEIGHT SECONDS
    if (argc == 5 && std::strcmp(argv[1], bench::kMemoryProbeFlag) == 0) {
        int w = 0, h = 0;
        if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
        return bench::RunMemoryProbe(std::atoi(argv[2]), w, h, std::atof(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The board benchmarks' scene ends here, while the game's per-thread state it reaches
    // on the way out still exists (after main returns that state is gone first).
    bench::EndCurrentGame();

    bool missed = false;
    std::printf("\nBudgets (processor time of one core; start-up in wall-clock time):\n");
    for (const Budget& b : kBudgets) {
        const Measured* m = Find(reporter.results, b.benchmark);
        if (!m) {
            std::printf("  %-58s not run\n", b.what);
            continue;
        }
        double figure = 0;
        switch (b.figure) {
            case Figure::Cpu:
                figure = m->cpuSeconds * b.scale;
                break;
            case Figure::Wall:
                figure = m->seconds * b.scale;
                break;
            case Figure::Counter:
                figure = m->counters.count(b.counter) ? m->counters.at(b.counter) : 0;
                break;
        }
        if (b.limit <= 0) {
            std::printf("  %-58s %10.2f %-14s (no budget)\n", b.what, figure, b.unit);
            continue;
        }
        bool ok = b.atLeast ? figure >= b.limit : figure <= b.limit;
        missed = missed || !ok;
        std::printf("  %-58s %10.2f %-14s budget %s %g  %s\n", b.what, figure, b.unit,
                    b.atLeast ? ">=" : "<=", b.limit, ok ? "ok" : "MISSED");
    }
    return missed ? 1 : 0;
}
