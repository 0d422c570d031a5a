// Simulated runs of small fixture levels in the real game scene: each bot plays to the end
// through the player's path, the offer is answered as the profile allows, a run that
// cannot end in time is a timeout, and a seed replays the same trace and summary.
#include <gtest/gtest.h>
#include <unistd.h>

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
using app::RunPlan;
using app::RunResult;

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

void LoadContentOnce() {
    static bool loaded = [] {
        engine::ContentErrors errors;
        app::LoadGameContent(errors, /*renderSounds=*/false);
        return true;
    }();
    (void)loaded;
}

// Plays every plan on the fixture level `file` in worker processes. The level is
// registered in the workers only, so this test process keeps the shipped registry.
std::vector<RunResult> Play(const std::string& file, const std::vector<RunPlan>& plans,
                            int jobs = 4) {
    LoadContentOnce();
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
                                            "TargetIsReached", "Field", "YouWinBestScore"}));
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

// A run nobody watches leaves out the work that only shapes the picture (the interface's
// layout, decorative loops, the poses of a clip's children between its start and end): the
// same seed plays the same game, move for move and frame for frame, as when watched.
TEST(SimulateRun, AnUnwatchedRunPlaysTheGameAWatchedOnePlays) {
    struct Case {
        const char* file;
        BotKind bot;
        uint64_t seed;
    };
    for (const Case& c :
         {Case{"sim_win.json", BotKind::Greedy, 3}, Case{"bombs_board.json", BotKind::Random, 4},
          Case{"rainbow_heart.json", BotKind::Hint, 5}}) {
        SCOPED_TRACE(c.file);
        RunPlan watched = Plan(c.bot, c.seed);
        watched.watched = true;
        std::vector<RunResult> runs = Play(c.file, {watched, Plan(c.bot, c.seed)});
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].result == "win" || runs[0].result == "lose") << runs[0].error;
        EXPECT_FALSE(Events(runs[0].trace, "match").empty());
        EXPECT_EQ(runs[0].trace, runs[1].trace);
        EXPECT_EQ(runs[0].frames, runs[1].frames);
        EXPECT_EQ(runs[0].score, runs[1].score);
    }
}

// One worker plays its runs one after another: whatever an earlier run leaves behind (another
// level, another bot, a lost level with its offer taken) must not change the next run, which
// plays exactly the game it plays in a process of its own.
TEST(SimulateRun, ARunAfterOthersInTheSameProcessPlaysAsItDoesAlone) {
    struct Task {
        const char* file;
        RunPlan plan;
    };
    // Each fixture plays under a number of its own: a number, once registered, keeps its level.
    auto task = [](const char* file, int number, RunPlan plan) {
        plan.level = number;
        return Task{file, plan};
    };
    RunPlan offerTaken = Plan(BotKind::Greedy, 1);
    offerTaken.inventory = "move:1";
    const std::vector<Task> inTurn = {task("sim_lose.json", 901, offerTaken),
                                      task("sim_time.json", 902, Plan(BotKind::Greedy, 2)),
                                      task("sim_win.json", 903, Plan(BotKind::Random, 5)),
                                      task("sim_lose.json", 901, Plan(BotKind::Greedy, 1))};
    // Each answer: the worker's process id, then the run's result without its wall time.
    auto play = [](const std::vector<Task>& tasks) {
        LoadContentOnce();
        auto answers = app::RunInProcesses(static_cast<int>(tasks.size()), 1, [&](int i) {
            const Task& task = tasks[static_cast<size_t>(i)];
            LevelFile level = LoadLevelFile(Fixture(task.file));
            if (level.profile) Level::Register(level.profile, task.plan.level);
            nlohmann::json result = app::PlayRun(task.plan).ToJson();
            result.erase("wallSeconds");
            return std::to_string(getpid()) + "\n" + result.dump();
        });
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& answer : answers) {
            EXPECT_TRUE(answer) << "a run's worker died";
            size_t cut = answer ? answer->find('\n') : std::string::npos;
            if (cut == std::string::npos)
                out.emplace_back();
            else
                out.emplace_back(answer->substr(0, cut), answer->substr(cut + 1));
        }
        return out;
    };
    auto together = play(inTurn);
    ASSERT_EQ(together.size(), inTurn.size());
    for (size_t i = 1; i < inTurn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(together[i].first, together[0].first) << "the runs were not played in turn";
        auto alone = play({inTurn[i]});
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(together[i].second, alone[0].second);
        EXPECT_NE(RunResult::FromJson(nlohmann::json::parse(alone[0].second)).result, "error");
    }
}

}  // namespace
