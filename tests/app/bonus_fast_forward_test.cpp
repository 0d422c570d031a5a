// The end-of-level bonus fast-forwarded on a whole level in the game scene: the same seed
// plays the same game and scores the same, in far fewer shown frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/game_content.h"
#include "app/simulate.h"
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

}  // namespace

DEWDROP_COMPONENT(FastForwardTheBonus)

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

TEST(BonusFastForward, AFastForwardedBonusScoresTheSameInFewerFrames) {
    engine::ContentErrors errors;
    app::LoadGameContent(errors, /*renderSounds=*/false);
    auto answers = app::RunInProcesses(2, 2, [&](int i) {
        LevelFile level = LoadLevelFile(std::string(DEWDROP_SOURCE_DIR) +
                                        "/tests/fixtures/levels/sim_win.json");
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

}  // namespace
