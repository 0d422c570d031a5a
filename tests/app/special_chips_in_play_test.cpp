// Special chips on whole levels in the game scene: a fast-forwarded end-of-level bonus plays
// the same game and scores the same in far fewer shown frames, and line bombs that a level
// places stand on the board and are set off by the bonus at the latest.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/game_content.h"
#include "app/simulate.h"
#include "chips/cross_bomb.h"
#include "engine/component.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game_scene_parts.h"
#include "level/level.h"
#include "level/level_file.h"
#include "session/session_assistant.h"

namespace {

constexpr int kFixtureLevel = 900;

// Asks for the fast-forward, as a tap does, as soon as the bonus runs, and notes the
// fastest the game ran.
class FastForwardTheBonus : public engine::Component {
  public:
    static inline int32_t fastest = 1;
    void Update() override {
        SessionAssistant* session = SessionAssistant::main.get();
        if (session && session->bonusRunning && engine::Time::stepsPerFrame == 1)
            engine::Time::stepsPerFrame = 4;
        fastest = std::max(fastest, engine::Time::stepsPerFrame);
    }
    const char* typeName() const override { return "FastForwardTheBonus"; }
    template <typename V>
    void Fields(V&) {}
};

// Counts the line bombs on the board: the most seen at once, and how many the win left.
class CountLineBombs : public engine::Component {
  public:
    static inline int most = 0;
    static inline int atWin = -1;
    void Update() override {
        int now = 0;
        for (CrossBomb* bomb : scene()->FindObjectsOfType<CrossBomb>())
            if (bomb->type.starts_with("LineBomb")) ++now;
        most = std::max(most, now);
        SessionAssistant* session = SessionAssistant::main.get();
        // The bonus is over and the board not yet cleared.
        if (session && session->reachedTheTarget && !session->bonusRunning && atWin < 0 &&
            seenBonus)
            atWin = now;
        seenBonus = seenBonus || (session && session->bonusRunning);
    }
    const char* typeName() const override { return "CountLineBombs"; }
    template <typename V>
    void Fields(V&) {}

  private:
    bool seenBonus = false;
};

}  // namespace

DEWDROP_COMPONENT(FastForwardTheBonus)
DEWDROP_COMPONENT(CountLineBombs)

namespace {

// The trace without the frame count of its last line, the one figure a fast-forward
// changes.
std::string WithoutFrames(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        j.erase("frames");
        out += j.dump() + "\n";
    }
    return out;
}

void LoadContentOnce() {
    static bool loaded = [] {
        engine::ContentErrors errors;
        app::LoadGameContent(errors, /*renderSounds=*/false);
        return true;
    }();
    (void)loaded;
}

std::string Fixture(const std::string& name) {
    return std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/" + name;
}

TEST(SpecialChipsInPlay, AFastForwardedBonusScoresTheSameInFewerFrames) {
    LoadContentOnce();
    auto answers = app::RunInProcesses(2, 2, [&](int i) {
        LevelFile level = LoadLevelFile(Fixture("sim_win.json"));
        if (level.profile) Level::Register(level.profile, kFixtureLevel);
        app::RunPlan plan;
        plan.level = kFixtureLevel;
        plan.seed = 5;
        plan.maxSeconds = 900;
        plan.trace = true;
        const bool fast = i == 1;
        plan.prepareScene = [fast](engine::Scene& scene) {
            app_test::CompleteGameScene(scene);
            if (fast) scene.CreateGameObject("FastForward")->AddComponent<FastForwardTheBonus>();
        };
        app::RunResult result = app::PlayRun(plan);
        nlohmann::json j = result.ToJson();
        j["fastest"] = FastForwardTheBonus::fastest;
        return j.dump();
    });
    ASSERT_TRUE(answers[0] && answers[1]);
    nlohmann::json normalJson = nlohmann::json::parse(*answers[0]);
    nlohmann::json fastJson = nlohmann::json::parse(*answers[1]);
    app::RunResult normal = app::RunResult::FromJson(normalJson);
    app::RunResult fast = app::RunResult::FromJson(fastJson);
    ASSERT_EQ(normal.result, "win") << normal.error;
    ASSERT_EQ(fast.result, "win") << fast.error;
    EXPECT_GT(normal.movesCount + normal.movesUsed, 0);
    EXPECT_EQ(normalJson["fastest"], 1);
    EXPECT_EQ(fastJson["fastest"], 4) << "the bonus was never fast-forwarded";
    EXPECT_EQ(fast.score, normal.score);
    EXPECT_EQ(fast.gameSeconds, normal.gameSeconds);
    EXPECT_EQ(WithoutFrames(fast.trace), WithoutFrames(normal.trace)) << "not the same game";
    EXPECT_LT(fast.frames, normal.frames) << "the fast-forward saved no frame";
}

TEST(SpecialChipsInPlay, LineBombsALevelPlacesStandOnTheBoardUntilTheyGoOff) {
    LoadContentOnce();
    LevelFile file = LoadLevelFile(Fixture("line_bombs.json"));
    EXPECT_TRUE(file.errors.list().empty()) << file.errors.ToString();
    auto answers = app::RunInProcesses(1, 1, [&](int) {
        LevelFile level = LoadLevelFile(Fixture("line_bombs.json"));
        if (level.profile) Level::Register(level.profile, kFixtureLevel);
        app::RunPlan plan;
        plan.level = kFixtureLevel;
        plan.seed = 2;
        plan.maxSeconds = 900;
        plan.prepareScene = [](engine::Scene& scene) {
            app_test::CompleteGameScene(scene);
            scene.CreateGameObject("Count")->AddComponent<CountLineBombs>();
        };
        nlohmann::json j = app::PlayRun(plan).ToJson();
        j["most"] = CountLineBombs::most;
        j["atWin"] = CountLineBombs::atWin;
        return j.dump();
    });
    ASSERT_TRUE(answers[0]);
    nlohmann::json j = nlohmann::json::parse(*answers[0]);
    app::RunResult run = app::RunResult::FromJson(j);
    ASSERT_EQ(run.result, "win") << run.error;
    EXPECT_TRUE(run.logErrors.empty()) << run.logErrors.front();
    EXPECT_EQ(j["most"], 2) << "the level's two line bombs were not on the board";
    EXPECT_EQ(j["atWin"], 0) << "the bonus left line bombs on the board";
}

}  // namespace
