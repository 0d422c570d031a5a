// The calibration of a level: its figures are `dewdrop simulate`'s for the same seeds, its
// proposal follows the level set's rules, and its heat map shows what lost runs left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/calibration.h"
#include "level/level_file.h"

namespace {

std::string Output(const std::string& arguments) {
    std::string command = std::string(DEWDROP_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

const std::string kFixture =
    std::string(DEWDROP_SOURCE_DIR) + "/tests/editor/fixtures/calibrate_jelly.json";

app::RunResult Result(const char* result, int score, int moves) {
    app::RunResult r;
    r.result = result;
    r.score = score;
    r.movesUsed = moves;
    return r;
}

TEST(Calibration, FiguresEqualSimulateAndTheProposalFollowsFromThem) {
    const std::string runs = " --level-file " + kFixture + " --runs 12 --seed 1 --jobs 4 --json";
    auto calibrated =
        nlohmann::json::parse(Output("calibrate" + runs + " --target 0.5"), nullptr, false);
    auto simulated = nlohmann::json::parse(Output("simulate" + runs), nullptr, false);
    ASSERT_FALSE(calibrated.is_discarded());
    ASSERT_FALSE(simulated.is_discarded());
    ASSERT_EQ(calibrated["levels"].size(), 1u);
    nlohmann::json calibration = calibrated["levels"][0]["calibration"];
    calibrated["levels"][0].erase("calibration");
    EXPECT_EQ(calibrated, simulated);

    // The proposal is the rules applied to simulate's runs.
    std::vector<app::RunResult> played;
    int losses = 0;
    for (auto& r : simulated["levels"][0]["results"]) {
        played.push_back(Result(r["result"].get<std::string>().c_str(), r["score"].get<int>(),
                                r["moves"].get<int>()));
        losses += r["result"] == "lose";
    }
    LevelFile level = LoadLevelFile(kFixture);
    ASSERT_TRUE(level.profile);
    app::Proposal p = app::Propose(*level.profile, played, 0.5);
    ASSERT_TRUE(p.limit);
    EXPECT_EQ(calibration["proposal"]["limit"], *p.limit);
    EXPECT_EQ(calibration["proposal"]["stars"],
              (std::vector<int>{p.stars[0], p.stars[1], p.stars[2]}));
    EXPECT_EQ(calibration["score"]["counts"].size(), 10u);

    // Lost runs left jelly, and jelly lies only in the three bottom rows.
    EXPECT_EQ(calibration["lostRuns"], losses);
    EXPECT_EQ(calibration["leftUndone"].empty(), losses == 0);
    for (auto& cell : calibration["leftUndone"]) {
        EXPECT_LT(cell["cell"][1].get<int>(), 3) << cell;
        EXPECT_GT(cell["jelly"].get<int>(), 0) << cell;
        EXPECT_LE(cell["jelly"].get<int>(), losses);
    }
}

TEST(Calibration, ProposesByTheLevelSetsRules) {
    LevelProfile goal;
    goal.target = FieldTarget::Jelly;
    const std::vector<app::RunResult> runs = {Result("win", 1000, 22), Result("win", 2000, 25),
                                              Result("win", 3000, 30), Result("lose", 400, 41),
                                              Result("lose", 500, 41), Result("timeout", 0, 0)};
    // Half the played runs won within 30 moves: 10 moves and the 20 every level starts with.
    app::Proposal half = app::Propose(goal, runs, 0.5);
    ASSERT_TRUE(half.limit);
    EXPECT_EQ(*half.limit, 10);
    EXPECT_EQ(half.stars[0], 500);  // half the lowest winning score, so the goal decides
    EXPECT_EQ(half.stars[1], 2000);
    EXPECT_EQ(half.stars[2], 3000);
    // No number of moves the runs had wins four in five.
    EXPECT_FALSE(app::Propose(goal, runs, 0.8).limit);

    LevelProfile score;
    score.target = FieldTarget::None;
    const std::vector<app::RunResult> scored = {Result("lose", 1000, 30), Result("win", 1500, 30),
                                                Result("win", 2000, 30), Result("win", 2500, 30),
                                                Result("win", 3000, 30)};
    app::Proposal s = app::Propose(score, scored, 0.8);
    EXPECT_FALSE(s.limit);
    EXPECT_EQ(s.stars[0], 1000);  // reached in four of five runs
    EXPECT_EQ(s.stars[1], 2000);
    EXPECT_EQ(s.stars[2], 3000);
    // Star scores always rise.
    app::Proposal flat = app::Propose(score, {Result("win", 500, 30), Result("win", 500, 30)}, 0.8);
    EXPECT_LT(flat.stars[0], flat.stars[1]);
    EXPECT_LT(flat.stars[1], flat.stars[2]);
}

}  // namespace
