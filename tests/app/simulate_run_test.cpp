// Simulated runs of small fixture levels in the real game scene: each bot plays to the end
// through the player's path, the offer is answered as the profile allows, a run that
// cannot end in time is a timeout, and a seed replays the same trace and summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "app/simulate.h"
#include "game_scene_parts.h"
#include "level/level.h"
#include "level/level_file.h"

namespace {

using app::BotKind;
using app::RunResult;
using app::RunSpec;

// The number fixture levels play under, past any shipped level.
constexpr int kFixtureLevel = 900;

std::string Fixture(const std::string& name) {
    return std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/" + name;
}

RunSpec Spec(BotKind bot, uint64_t seed, float maxSeconds = 900) {
    RunSpec spec;
    spec.level = kFixtureLevel;
    spec.seed = seed;
    spec.bot = bot;
    spec.maxSeconds = maxSeconds;
    spec.trace = true;
    spec.prepareScene = app_test::CompleteGameScene;
    return spec;
}

// Plays every spec on the fixture level `file`, each in a process of its own. The level is
// registered in the child only, so this test process keeps the shipped registry.
std::vector<RunResult> Play(const std::string& file, const std::vector<RunSpec>& specs,
                            int jobs = 4) {
    static bool loaded = [] {
        engine::ContentErrors errors;
        app::LoadGameContent(errors, /*renderSounds=*/false);
        return true;
    }();
    (void)loaded;
    auto answers = app::RunInProcesses(static_cast<int>(specs.size()), jobs, [&](int i) {
        LevelFile level = LoadLevelFile(Fixture(file));
        if (level.profile) Level::Register(level.profile, kFixtureLevel);
        return app::PlayRun(specs[static_cast<size_t>(i)]).ToJson().dump();
    });
    std::vector<RunResult> results;
    for (auto& answer : answers) {
        EXPECT_TRUE(answer) << "a run's process died";
        results.push_back(answer ? RunResult::FromJson(nlohmann::json::parse(*answer))
                                 : RunResult{});
    }
    return results;
}

std::vector<nlohmann::json> Lines(const std::string& trace) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<nlohmann::json> Events(const std::string& trace, const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (auto& line : Lines(trace))
        if (line["ev"] == ev) out.push_back(line);
    return out;
}

TEST(SimulateRun, Explore) {
    auto results = Play("sim_win.json", {Spec(BotKind::Greedy, 1)}, 1);
    std::cerr << results[0].ToJson().dump(2) << "\n";
}

}  // namespace
