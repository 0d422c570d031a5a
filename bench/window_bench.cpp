// The game in a real window (a virtual display under `make bench`): how long a level takes
// from the start of its loading page to its board settled on the screen, and how much of a
// processor core the window then takes with the board at rest, measured over ten seconds
// after five still seconds; the frame intervals of a minute of cascades; and (the memory
// probe, a process of its own) the peak resident memory of half a minute of swipes that
// start once the board is settled. Without a display these benchmarks are skipped.
#include "window_bench.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/game_scene.h"
#include "app/play.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_window.h"
#include "game_setup.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"
#include "ui/game_camera.h"
#include "ui/ui_assistant.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct WindowFigures {
    double toBoardSeconds = -1;
    double restCpuShare = -1;
    // Cascades: frames, frame intervals over 20.8 ms (a frame missed at 60 per second),
    // the longest interval.
    int64_t frames = 0, longIntervals = -1;
    double longestIntervalMs = 0;
    bool swiped = false;
    int moves = 0;  // swipes: the moves the game counted
    std::string failure;
};

// What the window does once the board is settled.
enum class AfterSettled {
    Rest,      // nothing: the board rests, the processor share is measured
    Cascades,  // the bottom rows knocked out whenever the board is quiet; frame intervals
    Swipes,    // a hand's swipes over the board (the memory probe)
};

constexpr double kLongIntervalSeconds = 0.0208;

void KnockOutBottomHalf() {
    for (const auto& [coord, ref] : Slot::all)
        if (Slot* slot = ref.get(); slot && coord.y < 4)
            if (Chip* chip = slot->chip()) chip->DestroyChip();
}

// Watches the window's game: the loading page, the board settled (the session plays, no
// chip moves, the camera has ended its slide), then what comes after.
class WindowWatch : public engine::Component {
  public:
    WindowFigures* out = nullptr;
    AfterSettled after = AfterSettled::Rest;
    int width = 540, height = 960;
    double restWait = 5, restMeasure = 10;
    double cascadeSeconds = 60;
    double swipeSeconds = 30;

    void Update() override {
        const auto now = Clock::now();
        if (!UIAssistant::main) return;
        const std::string& page = UIAssistant::main->GetCurrentPage();
        if (page == "Loading" && !loading_) {
            loading_ = true;
            loadingAt_ = now;
        }
        if (!loading_) return;
        if (!settled_) {
            SessionAssistant* session = SessionAssistant::main.get();
            GameCamera* camera = GameCamera::main.get();
            engine::Vector3 at = camera ? camera->transform()->position() : engine::Vector3{};
            bool still = camera && at.x == cameraAt_.x && at.y == cameraAt_.y;
            cameraAt_ = at;
            if (page == "Field" && session && session->isPlaying && session->CanIWait() && camera &&
                camera->playing && still && CPanel::uiAnimation == 0) {
                settled_ = true;
                settledAt_ = lastFrameAt_ = now;
                out->toBoardSeconds = std::chrono::duration<double>(now - loadingAt_).count();
            }
            return;
        }
        const double since = std::chrono::duration<double>(now - settledAt_).count();
        switch (after) {
            case AfterSettled::Rest:
                Rest(now, since);
                break;
            case AfterSettled::Cascades:
                Cascades(now, since);
                break;
            case AfterSettled::Swipes:
                Swipes(since);
                break;
        }
    }

  private:
    void Rest(Clock::time_point now, double since) {
        if (since >= restWait && cpuFrom_ < 0) {
            cpuFrom_ = ProcessCpuSeconds();
            measureAt_ = now;
        }
        if (cpuFrom_ >= 0) {
            const double span = std::chrono::duration<double>(now - measureAt_).count();
            if (span >= restMeasure) {
                out->restCpuShare = (ProcessCpuSeconds() - cpuFrom_) / span;
                engine::RequestWindowClose();
            }
        }
    }

    void Cascades(Clock::time_point now, double since) {
        if (out->longIntervals < 0) out->longIntervals = 0;
        const double interval = std::chrono::duration<double>(now - lastFrameAt_).count();
        lastFrameAt_ = now;
        if (out->frames > 0) {
            if (interval > kLongIntervalSeconds) ++out->longIntervals;
            out->longestIntervalMs = std::max(out->longestIntervalMs, interval * 1e3);
        }
        ++out->frames;
        if (since >= cascadeSeconds) {
            engine::RequestWindowClose();
            return;
        }
        if (SessionAssistant::main && SessionAssistant::main->CanIWait()) KnockOutBottomHalf();
    }

    // One swipe of one cell every 0.9 s, in turn right, up, left and down, over the middle
    // of the board: the pointer goes there, presses, drags in two steps a few frames apart
    // (a press and its drag in one frame would be no swipe) and lets go.
    void Swipes(double since) {
        if (since >= swipeSeconds) {
            // Swipes the game took as moves: a probe whose pointer missed would measure a
            // board at rest.
            out->moves = SessionAssistant::main ? SessionAssistant::main->swapEvent : 0;
            out->swiped = swipes_ > 0;
            engine::RequestWindowClose();
            return;
        }
        const int swipe = static_cast<int>(since / 0.9);
        const double t = since - swipe * 0.9;
        const int step = t < 0.05 ? 0 : t < 0.1 ? 1 : t < 0.15 ? 2 : t < 0.2 ? 3 : 4;
        if (swipe == swipe_ && step <= step_) return;
        if (swipe != swipe_) step_ = -1;
        swipe_ = swipe;
        const int x = static_cast<int>(width * (0.28 + (swipe * 97 % 320) / 720.0));
        const int y = static_cast<int>(height * (0.36 + (swipe * 61 % 360) / 1280.0));
        const int d = width / 8;
        const int dx[4] = {d, 0, -d, 0}, dy[4] = {0, -d, 0, d};
        for (int s = step_ + 1; s <= step; ++s) {
            SDL_Event e{};
            const int along = s >= 2 ? s - 1 : 0;  // halves of the drag made so far
            const int px = x + dx[swipe % 4] * std::min(along, 2) / 2;
            const int py = y + dy[swipe % 4] * std::min(along, 2) / 2;
            if (s == 1 || s == 4) {
                e.type = s == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = s == 1 ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = px;
                e.button.y = py;
                if (s == 4) ++swipes_;
            } else {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = px;
                e.motion.y = py;
                e.motion.state = s == 0 ? 0 : SDL_BUTTON_LMASK;
            }
            SDL_PushEvent(&e);
        }
        step_ = step;
    }

    bool loading_ = false, settled_ = false;
    Clock::time_point loadingAt_, settledAt_, measureAt_, lastFrameAt_;
    engine::Vector3 cameraAt_{1e9f, 1e9f, 0};
    double cpuFrom_ = -1;
    int swipe_ = -1, step_ = -1, swipes_ = 0;
};

WindowFigures RunLevelInWindow(int level, int width, int height,
                               AfterSettled after = AfterSettled::Rest, double seconds = 0) {
    WindowFigures figures;
    fs::path data =
        fs::temp_directory_path() / ("dewdrop-window-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    app::UseGameScenes();
    app::PlaySettings settings;
    settings.level = level;
    settings.width = width;
    settings.height = height;
    settings.dataDir = data.string();
    settings.mute = true;
    settings.seed = 1;
    settings.maxSeconds = after == AfterSettled::Rest ? 90 : 90 + seconds;
    app::PlaySceneBuilder game = app::GetPlaySceneBuilder();
    engine::Log::SetEcho(false);
    int code = app::RunPlay(settings, [&](engine::Scene& scene, const app::PlaySettings& s) {
        game(scene, s);
        auto* watch = scene.CreateGameObject("WindowWatch")->AddComponent<WindowWatch>();
        watch->out = &figures;
        watch->after = after;
        watch->width = width;
        watch->height = height;
        if (seconds > 0) watch->cascadeSeconds = watch->swipeSeconds = seconds;
    });
    fs::remove_all(data);
    if (code != 0)
        figures.failure = "the window did not open";
    else if (figures.toBoardSeconds < 0)
        figures.failure = "the board never settled on the screen";
    else if (after == AfterSettled::Rest && figures.restCpuShare < 0)
        figures.failure = "the window closed before the rest was measured";
    else if (after == AfterSettled::Cascades && figures.frames == 0)
        figures.failure = "the window closed before the cascades ran";
    else if (after == AfterSettled::Swipes && !figures.swiped)
        figures.failure = "the window closed before the swipes were made";
    else if (after == AfterSettled::Swipes && figures.moves == 0)
        figures.failure = "the game took none of the swipes as a move";
    return figures;
}

// The benchmark's runs of a level in a window, each made by `run`; the figures of the last,
// or none when there is no display or a run failed (the benchmark then skips with why).
template <typename Run>
std::optional<WindowFigures> MeasureInWindow(benchmark::State& state, Run run) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (make bench runs these in a virtual one)");
        return std::nullopt;
    }
    // The board benchmarks' game ends first: a thread holds one game at a time.
    bench::EndCurrentGame();
    WindowFigures figures;
    for (auto _ : state) {
        figures = run();
        if (!figures.failure.empty()) {
            state.SkipWithError(figures.failure.c_str());
            return std::nullopt;
        }
    }
    return figures;
}

// Arguments: level, width, height.
void BM_WindowLevel(benchmark::State& state) {
    std::optional<WindowFigures> measured = MeasureInWindow(state, [&] {
        return RunLevelInWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                static_cast<int>(state.range(2)));
    });
    if (!measured) return;
    const WindowFigures& figures = *measured;
    state.counters["play_to_board_s"] = figures.toBoardSeconds;
    state.counters["rest_cpu_percent"] = figures.restCpuShare * 100;
}
BENCHMARK(BM_WindowLevel)
    ->ArgNames({"level", "w", "h"})
    ->Args({24, 540, 960})
    ->Args({24, 1080, 1920})
    ->Args({1, 540, 960})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Arguments: width, height. A minute of cascades on level 24.
void BM_WindowCascades(benchmark::State& state) {
    std::optional<WindowFigures> measured = MeasureInWindow(state, [&] {
        return RunLevelInWindow(24, static_cast<int>(state.range(0)),
                                static_cast<int>(state.range(1)), AfterSettled::Cascades, 60);
    });
    if (!measured) return;
    const WindowFigures& figures = *measured;
    state.counters["frames"] = static_cast<double>(figures.frames);
    state.counters["intervals_over_20_8ms"] = static_cast<double>(figures.longIntervals);
    state.counters["longest_interval_ms"] = figures.longestIntervalMs;
}
BENCHMARK(BM_WindowCascades)
    ->ArgNames({"w", "h"})
    ->Args({1080, 1920})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The resident memory of this process from the kernel's status lines, in kB (0 if unknown).
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return 0;
}

}  // namespace

namespace bench {

int RunMemoryProbe(int level, int width, int height, double seconds) {
    WindowFigures figures = RunLevelInWindow(level, width, height, AfterSettled::Swipes, seconds);
    if (!figures.failure.empty()) {
        std::fprintf(stderr, "memory probe: %s\n", figures.failure.c_str());
        return 1;
    }
    std::printf("board %.2f s\nmoves %d\npeak %ld kB\nlast %ld kB\n", figures.toBoardSeconds,
                figures.moves, StatusKb("VmHWM"), StatusKb("VmRSS"));
    return 0;
}

}  // namespace bench
