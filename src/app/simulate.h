// `dewdrop simulate`: bots play levels headless, faster than real time, so that a level
// designer can see how hard a level is. Each run loads the real game scene, enters the
// level the way a player does (select it, press start) and lets a bot swipe until the win
// or lose page shows. Runs are independent: each gets a fresh scene, fresh player
// data and its own seed, base seed + run index, so run k of a level always replays the same
// game whatever else is simulated beside it.
//
// Runs are played by --jobs worker processes, each playing the runs it is handed one after
// another. The game keeps class-wide registries (cells, busy chips, the current level ...)
// that hold one game at a time, so a worker plays one run at a time and every run begins by
// putting back what the one before left. A run's result comes back through a socket, and
// results are put in run order, so the output is the same for any --jobs.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.h"

namespace engine {
class ContentErrors;
class Scene;
}  // namespace engine

namespace app {

struct SimulateOptions {
    // What to play: one shipped level, a level file, or every shipped level.
    int level = 0;
    std::string levelFile;
    bool all = false;

    int runs = 1;
    uint64_t seed = 1;  // run k of a level plays with seed + k
    BotKind bot = BotKind::Greedy;
    int jobs = 1;       // 0: one per core
    std::string trace;  // JSON Lines file; none when empty
    bool json = false;
    float maxSeconds = 1800;  // game time before a run ends as "timeout"
};

// One run: one level played once by one bot with one seed.
struct RunPlan {
    int level = 0;
    uint64_t seed = 1;
    BotKind bot = BotKind::Greedy;
    float maxSeconds = 1800;
    bool trace = false;
    // Items the profile holds at the start besides the lives, in the stored form
    // ("move:1;time:2"); none in `dewdrop simulate`.
    std::string inventory;
    // Tests: runs once the game scene is loaded, before its first frame.
    std::function<void(engine::Scene&)> prepareScene;
    // Nobody watches a simulated run, so it skips what only shapes the picture (see
    // engine/viewing.h); a watched run does all of it, and plays the same game.
    bool watched = false;
};

struct RunResult {
    int level = 0;
    uint64_t seed = 0;
    // "win", "lose", "timeout"; "error" when the run could not be played (see `error`).
    std::string result;
    std::string error;
    int score = 0;
    int stars = 0;
    int movesUsed = 0;   // player moves made: kept swaps and mixes (the session's swapEvent)
    int movesCount = 0;  // moves left at the end
    float timeLeft = 0;
    float gameSeconds = 0;
    int64_t frames = 0;
    // Wall-clock seconds the run took; the one figure that differs between two runs of a
    // seed, so it never goes into the JSON summary.
    double wallSeconds = 0;
    std::string trace;  // the run's JSON Lines, when asked for
    // Error lines the game logged during the run, for the report on standard error.
    std::vector<std::string> logErrors;

    // The form a worker process sends its result in.
    nlohmann::json ToJson() const;
    static RunResult FromJson(const nlohmann::json& j);
};

// What a process loads before its runs: the game's content (LoadGameContent, without
// rendering sounds) and the game scene's file, read once so that a run only makes its
// objects. Problems are collected; a run reports those of the scene again.
void PrepareRuns(engine::ContentErrors& errors);

// Plays one run in this process. The process must hold content loaded with
// LoadGameContent (PrepareRuns does it) and no game of its own. The run first puts back the
// class-wide game state an earlier run's scene left behind, so runs played one after
// another in the same process each replay the game they play alone.
RunResult PlayRun(const RunPlan& plan);

// Runs task(0) … task(count - 1) in at most `jobs` worker processes, copies of this process
// as it is, each playing the tasks it is handed one after another; what a task returns comes
// back through a socket. The answers are in task order. A task that kills its worker or
// throws gives nullopt and takes nothing else with it: a fresh worker plays the tasks left.
std::vector<std::optional<std::string>> RunInProcesses(int count, int jobs,
                                                       const std::function<std::string(int)>& task);

// The world a run plays in: platform services that answer the same way every time (a fixed
// clock, a device speaking English, a store and ads that never answer), no sound, and no
// listener left from an earlier run.
void InstallQuietWorld();

// Every run of `plans`, played by worker processes (RunInProcesses); results in the order
// of `plans`, the same whatever the number of jobs.
std::vector<RunResult> PlayRuns(const std::vector<RunPlan>& plans, int jobs);

// What the summary says of one level.
struct LevelSummary {
    int level = 0;
    int runs = 0, wins = 0, losses = 0, timeouts = 0, errors = 0;
    // Over the runs that were played to an end (wins and losses).
    double meanMoves = 0, meanScore = 0, meanGameSeconds = 0;
    int minScore = 0, maxScore = 0, minMoves = 0, maxMoves = 0;
    int stars[4] = {0, 0, 0, 0};  // runs that ended with 0, 1, 2 and 3 stars
    // Speed: game seconds played per wall-clock second of one process.
    double gameSecondsPerWallSecond = 0;

    double winRate() const { return runs ? double(wins) / runs : 0; }
};

// Per level, in level order.
std::vector<LevelSummary> Summarize(const std::vector<RunResult>& results);

// The --json output: options, per-level summaries and every run, all of it a function of
// the options and the game alone (no wall-clock figures), so a repeated command prints the
// same bytes.
nlohmann::ordered_json SummaryJson(const SimulateOptions& options,
                                   const std::vector<LevelSummary>& levels,
                                   const std::vector<RunResult>& results);
// The text summary: one block per level, with the speed.
std::string SummaryText(const SimulateOptions& options, const std::vector<LevelSummary>& levels);

// The level numbers the options name, registering a level file under the first free
// number (LevelFileNumber); an empty list after a message when they name none.
int LevelFileNumber();
std::vector<int> LevelsToPlay(const SimulateOptions& options, std::ostream& err);

// The whole command. Exit code 0 when every run was played to a win or a loss; 1 when a
// run timed out or could not be played (each a bug), or the options name nothing to play.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
