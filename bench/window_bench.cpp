// The game in a real window (a virtual display under `make bench`): how long a level takes
// from the start of its loading page to its board settled on the screen, and how much of a
// processor core the window then takes with the board at rest, measured over ten seconds
// after five still seconds. Without a display these benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "app/play.h"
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
    std::string failure;
};

// Watches the window's game: the loading page, the board settled (the session plays, no
// chip moves, the camera has ended its slide), then the board at rest.
class WindowWatch : public engine::Component {
  public:
    WindowFigures* out = nullptr;
    double restWait = 5, restMeasure = 10;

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
                settledAt_ = now;
                out->toBoardSeconds = std::chrono::duration<double>(now - loadingAt_).count();
            }
            return;
        }
        const double since = std::chrono::duration<double>(now - settledAt_).count();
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

  private:
    bool loading_ = false, settled_ = false;
    Clock::time_point loadingAt_, settledAt_, measureAt_;
    engine::Vector3 cameraAt_{1e9f, 1e9f, 0};
    double cpuFrom_ = -1;
};

WindowFigures RunLevelInWindow(int level, int width, int height) {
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
    settings.maxSeconds = 90;
    app::PlaySceneBuilder game = app::GetPlaySceneBuilder();
    engine::Log::SetEcho(false);
    int code = app::RunPlay(settings, [&](engine::Scene& scene, const app::PlaySettings& s) {
        game(scene, s);
        scene.CreateGameObject("WindowWatch")->AddComponent<WindowWatch>()->out = &figures;
    });
    fs::remove_all(data);
    if (code != 0)
        figures.failure = "the window did not open";
    else if (figures.toBoardSeconds < 0)
        figures.failure = "the board never settled on the screen";
    else if (figures.restCpuShare < 0)
        figures.failure = "the window closed before the rest was measured";
    return figures;
}

// Arguments: level, width, height.
void BM_WindowLevel(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (make bench runs these in a virtual one)");
        return;
    }
    // The board benchmarks' game ends first: a thread holds one game at a time.
    bench::EndCurrentGame();
    WindowFigures figures;
    for (auto _ : state) {
        figures =
            RunLevelInWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
        if (!figures.failure.empty()) {
            state.SkipWithError(figures.failure.c_str());
            return;
        }
    }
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

}  // namespace
