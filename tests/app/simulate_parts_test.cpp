// The parts of `dewdrop simulate` around the game: the bot's choice of move, runs in worker
// processes, the summary and its JSON, and the trace lines.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/simulate.h"
#include "app/trace.h"
#include "engine/random.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_events.h"

namespace {

using app::BotKind;
using app::BotMove;
using app::RunResult;

// Checks the pieces around a simulated game with hand-made input, so no level is played here.
// SomeMoves feeds the bot's ChooseMove, while Made builds run results that pass through Summarize
// into SummaryJson and SummaryText. The process tests hand small tasks to RunInProcesses and read
// back one optional string per task. The trace tests fire SessionEvents and read the lines that
// TraceWriter appended to a string. The random generator, the clock and the session events are
// shared by the whole process, so a test puts them in a known state before it relies on them.
std::vector<BotMove> SomeMoves() {
    return {{{0, 0}, {1, 0}, 3, true},
            {{1, 0}, {2, 0}, 7, true},
            {{2, 0}, {3, 0}, 7, true},
            {{0, 1}, {0, 2}, 100, false}};
}

TEST(BotChoice, GreedyTakesTheFirstMoveOfHighestValue) {
    std::vector<BotMove> moves = SomeMoves();
    // Index 3 wins with its value of 100 although its flag is false: the greedy bot goes by value
    // alone.
    EXPECT_EQ(app::ChooseMove(BotKind::Greedy, moves), 3u);
    moves.pop_back();
    // Without that move, indices 1 and 2 tie at 7 and the earlier one must win.
    EXPECT_EQ(app::ChooseMove(BotKind::Greedy, moves), 1u);
    EXPECT_EQ(app::ChooseMove(BotKind::Greedy, {}), std::nullopt);
}

TEST(BotChoice, RandomAndHintReplayWithTheSeedAndHintNeverPicksAMixOnlyMove) {
    for (BotKind kind : {BotKind::Random, BotKind::Hint}) {
        SCOPED_TRACE(app::BotName(kind));
        auto draw = [&](uint64_t seed) {
            // Seeding inside the lambda restarts the shared generator for each draw, so the second
            // draw(5) does not continue where the first one stopped.
            engine::Random::InitState(seed);
            std::vector<size_t> picks;
            // Forty picks leave room for each allowed index to turn up, which the exact set
            // comparisons below need. With four equally likely moves, a given one would be missed
            // about once in 100,000 seeds.
            for (int i = 0; i < 40; ++i)
                picks.push_back(*app::ChooseMove(kind, SomeMoves()));
            return picks;
        };
        std::vector<size_t> picks = draw(5);
        EXPECT_EQ(picks, draw(5));
        std::set<size_t> seen(picks.begin(), picks.end());
        if (kind == BotKind::Hint)
            EXPECT_EQ(seen, (std::set<size_t>{0, 1, 2}));
        else
            EXPECT_EQ(seen, (std::set<size_t>{0, 1, 2, 3}));
    }
    // With only a mix left, the hint bot still plays it.
    EXPECT_EQ(app::ChooseMove(BotKind::Hint, {{{0, 1}, {0, 2}, 100, false}}), 0u);
}

TEST(BotChoice, NamesReadBack) {
    for (BotKind kind : {BotKind::Greedy, BotKind::Random, BotKind::Hint})
        EXPECT_EQ(app::BotKindByName(app::BotName(kind)), kind);
    EXPECT_EQ(app::BotKindByName("clever"), std::nullopt);
}

// Each task reports its index and its process; the answers must come back in task order
// whatever the number of jobs, from no more worker processes than jobs, none of them this one.
TEST(RunInProcesses, AnswersComeBackInTaskOrderFromWorkerProcesses) {
    auto task = [](int i) {
        // Later tasks finish first when they run side by side.
        usleep(static_cast<useconds_t>((12 - i) * 1000));
        return std::to_string(i) + "/" + std::to_string(getpid());
    };
    // One job runs the tasks in turn, four share them out, and 32 is more than the 12 tasks can
    // use.
    for (int jobs : {1, 4, 32}) {
        SCOPED_TRACE(jobs);
        auto answers = app::RunInProcesses(12, jobs, task);
        ASSERT_EQ(answers.size(), 12u);
        std::set<std::string> pids;
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(answers[i]);
            std::string prefix = std::to_string(i) + "/";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The slash in the prefix keeps task 1 from accepting the answer of task 11.
            EXPECT_EQ(answers[i]->rfind(prefix, 0), 0u) << *answers[i];
            pids.insert(answers[i]->substr(prefix.size()));
        }
        // This is an upper bound because one worker may play several tasks. For 32 jobs the limit
        // is 12, one process per task.
        EXPECT_LE(pids.size(), static_cast<size_t>(std::min(jobs, 12)));
        EXPECT_EQ(pids.count(std::to_string(getpid())), 0u);
    }
}

// A task that kills its worker or throws loses its own answer only: a fresh worker plays
// the tasks after it, and a long answer arrives whole.
TEST(RunInProcesses, AProcessThatDiesLosesOnlyItsOwnAnswer) {
    // This is longer than the 64 KiB a Linux pipe holds by default, so an answer sent through one
    // could not arrive in a single piece.
    const std::string longAnswer(300000, 'x');
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        auto answers = app::RunInProcesses(5, jobs, [&](int i) -> std::string {
            // _exit ends the worker on the spot, without unwinding or exit handlers, so the task
            // never returns an answer.
            if (i == 1) _exit(3);
            if (i == 2) throw std::runtime_error("broken");
            return i == 4 ? longAnswer : "fine";
        });
        ASSERT_EQ(answers.size(), 5u);
        EXPECT_EQ(answers[0], "fine");
        EXPECT_EQ(answers[1], std::nullopt);
        EXPECT_EQ(answers[2], std::nullopt);
        EXPECT_EQ(answers[3], "fine");
        EXPECT_EQ(answers[4], longAnswer);
    }
}

// Game time and frames are fixed at 60 seconds and 3600 frames, so between two results that differ
// only in wall, only the speed changes.
RunResult Made(int level, uint64_t seed, const char* result, int score, int stars, int moves,
               double wall) {
    RunResult r;
    r.level = level;
    r.seed = seed;
    r.result = result;
    r.score = score;
    r.stars = stars;
    r.movesUsed = moves;
    r.gameSeconds = 60;
    r.frames = 3600;
    r.wallSeconds = wall;
    return r;
}

TEST(SimulateSummary, CountsOutcomesAndAveragesOnlyRunsPlayedToAnEnd) {
    // Level 2 is listed before level 1, so finding level 1 first in the summary shows that the
    // levels are sorted.
    std::vector<RunResult> results = {
        Made(2, 1, "win", 3000, 3, 10, 0.5), Made(2, 2, "lose", 800, 0, 30, 0.5),
        Made(2, 3, "win", 2200, 2, 20, 0.5), Made(2, 4, "timeout", 0, 0, 0, 0.5),
        Made(1, 1, "win", 1500, 1, 12, 1.0)};
    auto levels = app::Summarize(results);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 1);
    const app::LevelSummary& two = levels[1];
    EXPECT_EQ(two.runs, 4);
    EXPECT_EQ(two.wins, 2);
    EXPECT_EQ(two.losses, 1);
    EXPECT_EQ(two.timeouts, 1);
    // The timeout counts as a run here: 2 wins out of 4. Leaving it out would give 2 out of 3.
    EXPECT_DOUBLE_EQ(two.winRate(), 0.5);
    // The mean is (10 + 30 + 20) / 3 = 20. Including the timeout's zero moves would give 15, and
    // its zeros would also become the minimums below.
    EXPECT_DOUBLE_EQ(two.meanMoves, 20);
    EXPECT_EQ(two.minMoves, 10);
    EXPECT_EQ(two.maxMoves, 30);
    EXPECT_EQ(two.minScore, 800);
    EXPECT_EQ(two.maxScore, 3000);
    // The index is the number of stars: one loss with 0, no run with 1, and one win each with 2
    // and 3. The timeout is not counted, or the first entry would be 2.
    EXPECT_EQ((std::vector<int>(two.stars, two.stars + 4)), (std::vector<int>{1, 0, 1, 1}));
    // 4 runs of 60 game seconds in 2 wall seconds.
    EXPECT_DOUBLE_EQ(two.gameSecondsPerWallSecond, 120);
}

TEST(SimulateSummary, JsonHoldsNoWallClockFigure) {
    app::SimulateOptions options;
    options.runs = 1;
    std::vector<RunResult> fast = {Made(1, 1, "win", 1500, 1, 12, 0.25)};
    std::vector<RunResult> slow = {Made(1, 1, "win", 1500, 1, 12, 9.0)};
    auto json = app::SummaryJson(options, app::Summarize(fast), fast);
    EXPECT_EQ(json.dump(), app::SummaryJson(options, app::Summarize(slow), slow).dump());
    EXPECT_EQ(json["levels"][0]["winRate"], 1.0);
    EXPECT_EQ(json["levels"][0]["results"][0]["result"], "win");
    EXPECT_EQ(json["total"]["timeouts"], 0);
    // The text summary is where the speed is told.
    EXPECT_NE(app::SummaryText(options, app::Summarize(fast)).find("240 game-seconds per"),
              std::string::npos);
}

TEST(SimulateSummary, RunResultsTravelWhole) {
    RunResult r = Made(3, 9, "lose", 420, 0, 17, 1.5);
    r.timeLeft = 12.5f;
    r.trace = "{\"ev\":\"level\"}\n";
    r.logErrors = {"oops"};
    // Going through dumped text, not just the JSON object, also tests the escaping of the quotes
    // and the newline in the trace.
    RunResult back = RunResult::FromJson(nlohmann::json::parse(r.ToJson().dump()));
    EXPECT_EQ(back.ToJson(), r.ToJson());
}

// Every event of the trace with its fields in the documented order.
TEST(Trace, EachEventWritesItsFieldsInOrder) {
    std::string text;
    app::TraceWriter trace(&text);
    trace.Subscribe();
    LevelProfile profile;
    profile.level = 4;
    profile.target = FieldTarget::Jelly;
    profile.limitation = Limitation::Time;
    profile.limit = 60;
    trace.Level(profile, 11);
    engine::Time::Reset();
    // 0.25 is exact in binary, so the time is written as 0.25 with no rounding digits.
    engine::Time::Advance(0.25f);
    SessionEvents::Fire(&SessionEvents::onStart, 20, 60.0f, 1);
    SessionEvents::Fire(&SessionEvents::onSwap, Tamsel::Utils::int2{2, 3},
                        Tamsel::Utils::int2{3, 3}, std::string("kept"), 19, 1);
    SessionEvents::Fire(&SessionEvents::onMatch, 3, 3, 2, 4, 4, 1, false, 4, 40);
    SessionEvents::Fire(&SessionEvents::onSpecial, std::string("CrossBomb"), 3, 3, 2);
    SessionEvents::Fire(&SessionEvents::onShuffle, true);
    SessionEvents::Fire(&SessionEvents::onOffer, std::string("Time"));
    trace.Page("YouLose");
    trace.End("lose", 40, 0, 19, 0, 1, 30);

    // One row for each call above, in the same order. Only the level line has no "t".
    const std::vector<std::vector<std::string>> expected = {
        {"ev", "level", "target", "limitation", "limit", "width", "height", "seed"},
        {"ev", "t", "movesCount", "timeLeft", "eventCount"},
        {"ev", "t", "from", "to", "result", "movesCount", "swapEvent"},
        {"ev", "t", "x", "y", "id", "count", "h", "v", "q", "potential", "score"},
        {"ev", "t", "kind", "x", "y", "id"},
        {"ev", "t", "forced"},
        {"ev", "t", "limitation"},
        {"ev", "t", "name"},
        {"ev", "t", "result", "score", "stars", "movesCount", "timeLeft", "swapEvent", "frames"},
    };
    std::istringstream lines(text);
    std::string line;
    size_t n = 0;
    for (; std::getline(lines, line); ++n) {
        // Stops the test before a surplus line could index past the expected rows; the count after
        // the loop catches missing ones.
        ASSERT_LT(n, expected.size()) << line;
        // ordered_json keeps the keys as they stand in the text. Plain nlohmann::json sorts them
        // by name, which would hide a wrong order.
        auto j = nlohmann::ordered_json::parse(line);
        std::vector<std::string> keys;
        for (auto& item : j.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys, expected[n]) << line;
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_NE(text.find(R"({"ev":"level","level":4,"target":"Jelly","limitation":"Time")"),
              std::string::npos);
    EXPECT_NE(text.find(R"("from":[2,3],"to":[3,3],"result":"kept")"), std::string::npos);
    EXPECT_NE(text.find(R"({"ev":"start","t":0.25,)"), std::string::npos) << text;
}

TEST(Trace, WithoutAnOutputNothingListens) {
    app::TraceWriter trace(nullptr);
    trace.Subscribe();
    // The listener list is shared by the process, so when the test above ran in it too, this also
    // needs that test's writer to have left no listener behind.
    EXPECT_TRUE(SessionEvents::main().onMatch.empty());
}

}  // namespace
