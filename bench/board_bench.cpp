// Game logic on a full 12 x 12 board in the real game scene: one frame with the board at
// rest, one frame while chips keep falling and matching, and the two board-wide searches
// the session runs (every useful swap, every match on the board).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/slot.h"
#include "chips/chip.h"
#include "engine/scene.h"
#include "game_setup.h"
#include "session/session_assistant.h"

namespace {

bench::LevelInPlay* Enter(benchmark::State& state, const char* file) {
    bench::LevelInPlay* game = bench::CurrentGame(file);
    if (!game) state.SkipWithError("the benchmark level cannot be played");
    return game;
}

// The board full and quiet: the hint and shuffle watchers, the interface and the
// animations of the pages run, no chip moves.
void BM_FrameAtRest(benchmark::State& state) {
    auto game = Enter(state, "full_12x12.json");
    if (!game) return;
    for (auto _ : state)
        game->Step();
    state.counters["objects"] = static_cast<double>(game->driver().scene().objects().size());
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The bottom half of the board is knocked out whenever the board has come to rest: its
// chips burst, everything above falls, the generators refill the top and the new chips
// match among themselves (four colours make many chance matches). Only frames in which
// chips move are timed; the knock-out itself is not.
void KnockOutBottomHalf() {
    for (const auto& [coord, ref] : Slot::all)
        if (Slot* slot = ref.get(); slot && coord.y < 6)
            if (Chip* chip = slot->chip()) chip->DestroyChip();
}

void BM_FrameInCascades(benchmark::State& state) {
    auto game = Enter(state, "cascade_12x12.json");
    if (!game) return;
    int64_t knocks = 0;
    for (auto _ : state) {
        if (bench::LevelInPlay::Quiet()) {
            state.PauseTiming();
            KnockOutBottomHalf();
            ++knocks;
            state.ResumeTiming();
        }
        game->Step();
    }
    state.counters["knockouts"] = static_cast<double>(knocks);
    state.counters["frames_per_knockout"] =
        knocks ? static_cast<double>(state.iterations()) / static_cast<double>(knocks) : 0;
}
BENCHMARK(BM_FrameInCascades)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_FindMoves(benchmark::State& state) {
    auto game = Enter(state, "full_12x12.json");
    if (!game) return;
    SessionAssistant& session = *SessionAssistant::main;
    size_t moves = 0;
    for (auto _ : state) {
        auto found = session.FindMoves();
        moves = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_FindMoves)->Unit(benchmark::kMicrosecond);

void BM_FindSolutions(benchmark::State& state) {
    auto game = Enter(state, "full_12x12.json");
    if (!game) return;
    SessionAssistant& session = *SessionAssistant::main;
    for (auto _ : state) {
        auto found = session.FindSolutions();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindSolutions)->Unit(benchmark::kMicrosecond);

}  // namespace
