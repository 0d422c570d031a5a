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
using app::RunPlan;

// The number fixture levels play under, past any shipped level.
constexpr int kFixtureLevel = 900;

std::string Fixture(const std::string& name) {
    return std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/" + name;
}

RunPlan Plan(BotKind bot, uint64_t seed, float maxSeconds = 900) {
    RunPlan plan;
    plan.level = kFixtureLevel;
    plan.seed = seed;
    plan.bot = bot;
    plan.maxSeconds = maxSeconds;
    plan.trace = true;
    plan.prepareScene = app_test::CompleteGameScene;
    return plan;
}

// Plays every plan on the fixture level `file`, each in a process of its own. The level is
// registered in the child only, so this test process keeps the shipped registry.
std::vector<RunResult> Play(const std::string& file, const std::vector<RunPlan>& plans,
                            int jobs = 4) {
    static bool loaded = [] {
        engine::ContentErrors errors;
        app::LoadGameContent(errors, /*renderSounds=*/false);
        return true;
    }();
    (void)loaded;
    auto answers = app::RunInProcesses(static_cast<int>(plans.size()), jobs, [&](int i) {
        LevelFile level = LoadLevelFile(Fixture(file));
        if (level.profile) Level::Register(level.profile, kFixtureLevel);
        return app::PlayRun(plans[static_cast<size_t>(i)]).ToJson().dump();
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

std::vector<std::string> Names(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<std::string> out;
    for (auto& line : lines)
        out.push_back(line[key].get<std::string>());
    return out;
}

// The player's road through the pages, and a trace that opens with the level and closes
// with the end, whichever bot plays.
TEST(SimulateRun, EveryBotPlaysTheLevelToItsEndThroughThePlayersPath) {
    std::vector<RunPlan> plans;
    for (BotKind bot : {BotKind::Greedy, BotKind::Random, BotKind::Hint})
        plans.push_back(Plan(bot, 3));
    std::vector<RunResult> results = Play("sim_win.json", plans);
    for (size_t i = 0; i < results.size(); ++i) {
        const RunResult& r = results[i];
        SCOPED_TRACE(app::BotName(plans[i].bot));
        EXPECT_EQ(r.result, "win") << r.error;
        EXPECT_TRUE(r.logErrors.empty()) << r.logErrors.front();
        EXPECT_GE(r.score, 90);
        EXPECT_GT(r.movesUsed, 0);
        std::vector<nlohmann::json> lines = Lines(r.trace);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front()["ev"], "level");
        EXPECT_EQ(lines.front()["seed"], 3);
        EXPECT_EQ(lines.back()["ev"], "end");
        EXPECT_EQ(lines.back()["result"], "win");
        EXPECT_EQ(lines.back()["frames"], r.frames);
        EXPECT_EQ(Names(Events(r.trace, "page"), "name"),
                  (std::vector<std::string>{"LevelList", "LevelSelectedPopup", "Loading", "Field",
                                            "TargetIsReached", "Field", "YouWin"}));
        // Every swipe the bot made was a move the search offered: none is taken back.
        std::vector<nlohmann::json> swaps = Events(r.trace, "swap");
        EXPECT_EQ(swaps.size(), static_cast<size_t>(r.movesUsed));
        for (auto& swap : swaps)
            EXPECT_NE(swap["result"], "failed") << swap;
        EXPECT_FALSE(Events(r.trace, "match").empty());
    }
    // The hint bot waits as long as the hint does before each move.
    auto firstSwap = [&](size_t i) {
        return Events(results[i].trace, "swap").front()["t"].get<double>() -
               Events(results[i].trace, "start").front()["t"].get<double>();
    };
    EXPECT_LT(firstSwap(0), 1.5);
    EXPECT_GT(firstSwap(2), 5.0);
}

// Levels whose first star is out of reach: the offer of more moves or time opens when the
// limit is used up. Without the item the bot declines and the level is lost; with one it
// takes the extra moves or seconds, and declines the second offer.
TEST(SimulateRun, TheOfferIsDeclinedUnlessTheProfileHoldsTheItem) {
    struct Case {
        const char* file;
        const char* limitation;
        const char* item;
    };
    for (const Case& c :
         {Case{"sim_time.json", "Time", "time:1"}, Case{"sim_lose.json", "Moves", "move:1"}}) {
        SCOPED_TRACE(c.file);
        RunPlan without = Plan(BotKind::Greedy, 1);
        RunPlan with = Plan(BotKind::Greedy, 1);
        with.inventory = c.item;
        std::vector<RunResult> results = Play(c.file, {without, with});
        for (const RunResult& r : results)
            EXPECT_EQ(r.result, "lose") << r.error;

        std::vector<nlohmann::json> declined = Events(results[0].trace, "offer");
        ASSERT_EQ(declined.size(), 1u);
        EXPECT_EQ(declined[0]["limitation"], c.limitation);
        std::vector<std::string> pages = Names(Events(results[0].trace, "page"), "name");
        ASSERT_GE(pages.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(pages.end() - 3, pages.end()),
                  (std::vector<std::string>{"NoMoreMoves", "Field", "YouLose"}));

        EXPECT_EQ(Events(results[1].trace, "offer").size(), 2u);
        if (c.limitation == std::string("Moves"))
            EXPECT_EQ(results[1].movesUsed, results[0].movesUsed + 5);
        else
            EXPECT_GT(results[1].gameSeconds, results[0].gameSeconds + 14);
    }
}

// A run that cannot end within its game time is a timeout, told as such in the trace,
// with what it was still waiting for.
TEST(SimulateRun, ARunOutOfGameTimeEndsAsATimeout) {
    RunResult r = Play("sim_win.json", {Plan(BotKind::Greedy, 1, /*maxSeconds=*/4)})[0];
    EXPECT_EQ(r.result, "timeout");
    EXPECT_NE(r.error.find("the end of the level"), std::string::npos) << r.error;
    EXPECT_NEAR(r.gameSeconds, 4, 0.05);
    std::vector<nlohmann::json> lines = Lines(r.trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["ev"], "end");
    EXPECT_EQ(lines.back()["result"], "timeout");
}

// The same seed replays the same game to the byte; another seed plays another one; and
// the summary does not depend on how many runs share the machine.
TEST(SimulateRun, ASeedReplaysItsTraceAndTheSummaryIsTheSameForAnyJobs) {
    std::vector<RunPlan> plans;
    for (uint64_t seed : {7, 7, 8})
        plans.push_back(Plan(BotKind::Random, seed));
    std::vector<RunResult> results = Play("sim_win.json", plans);
    EXPECT_EQ(results[0].trace, results[1].trace);
    EXPECT_NE(results[0].trace, results[2].trace);

    app::SimulateOptions options;
    options.bot = BotKind::Random;
    options.seed = 7;
    options.runs = 3;
    auto summary = [&](int jobs) {
        std::vector<RunResult> runs = Play("sim_win.json", plans, jobs);
        return app::SummaryJson(options, app::Summarize(runs), runs).dump();
    };
    EXPECT_EQ(summary(1), summary(4));
}

}  // namespace
