// The static helpers: random picks, the "wait until quiet" routine, the timer text and the
// easing curve.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/utils.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

using Tamsel::Utils::EasingFunctions;
using Tamsel::Utils::Utils;

TEST(ToTimerFormat, RoundsUpToWholeSecondsAndPadsBothParts) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},      {0.5f, "00:01"},  {5, "00:05"},        {59.01f, "01:00"},
        {59.2f, "01:00"},  {60, "01:00"},    {61, "01:01"},       {125, "02:05"},
        {599.5f, "10:00"}, {6000, "100:00"}, {6059.1f, "101:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ToTimerFormat(c.seconds), c.text) << c.seconds;
}

TEST(GetRandom, EmptyCollectionsGiveTheDefault) {
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::list<std::string>{}), "");
    EXPECT_EQ(Utils::GetRandom(std::vector<std::shared_ptr<int>>{}), nullptr);
}

TEST(GetRandom, EveryElementComesUpAboutEquallyInAnyCollection) {
    engine::Random::InitState(12345);
    const std::set<std::string> colours = {"Red", "Green", "Blue", "Yellow"};
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i)
        ++seen[Utils::GetRandom(colours)];
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [colour, n] : seen) {
        EXPECT_GT(n, 850) << colour;
        EXPECT_LT(n, 1150) << colour;
    }
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{7}), 7);
}

TEST(EasingFunctions, QuadraticInOutIsFlatAtBothEndsAndSymmetric) {
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0), 0);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(1), 1);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.25f), 0.125f);
    for (float t : {0.1f, 0.3f, 0.45f})
        EXPECT_NEAR(EasingFunctions::easeInOutQuad(t) + EasingFunctions::easeInOutQuad(1 - t), 1,
                    1e-6)
            << t;
}

namespace {

struct Host : engine::Component {};

// Runs WaitFor on a component of a fresh scene, one fixed frame at a time.
class WaitForTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::Reset();
        host = scene.CreateGameObject("host")->AddComponent<Host>();
    }
    void Start(std::function<bool()> condition, float delay) {
        handle = host->StartRoutine(Utils::WaitFor(std::move(condition), delay));
        ASSERT_TRUE(handle.valid());
    }
    // Steps frames until the routine ends; the number of frames it took, or -1.
    int FramesUntilDone(float dt, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine::Time::Advance(dt);
            scene.Step();
            if (handle.done()) return frame;
        }
        return -1;
    }

    engine::Scene scene;
    Host* host = nullptr;
    engine::RoutineHandle handle;
};

}  // namespace

TEST_F(WaitForTest, NeverEndsInTheFrameItStartsEvenWithoutDelay) {
    // Before the first frame no frame time has passed, so the condition has held for 0 s,
    // which is not more than 0: it takes one frame of holding and ends in the next.
    Start([] { return true; }, 0);
    EXPECT_FALSE(handle.done());
    EXPECT_EQ(FramesUntilDone(1 / 60.f, 10), 2);
}

TEST_F(WaitForTest, NeverEndsInTheFrameItStartsMidGame) {
    // Started after frames have run, the last frame's time already counts at the start.
    for (int i = 0; i < 5; ++i) {
        engine::Time::Advance(1 / 60.f);
        scene.Step();
    }
    Start([] { return true; }, 0);
    EXPECT_FALSE(handle.done());
    EXPECT_EQ(FramesUntilDone(1 / 60.f, 10), 1);
}

TEST_F(WaitForTest, EndsOnlyOnceTheConditionHeldStrictlyLongerThanTheDelay) {
    // Quarter-second frames add up exactly: after two frames the condition has held for
    // exactly 0.5 s, which is not yet more than the delay.
    Start([] { return true; }, 0.5f);
    EXPECT_EQ(FramesUntilDone(0.25f, 10), 4);
}

TEST_F(WaitForTest, ABreakInTheConditionStartsTheCountAgain) {
    int frame = 0;
    Start([&frame] { return frame != 3; }, 0.5f);
    for (frame = 1; frame <= 20; ++frame) {
        engine::Time::Advance(0.25f);
        scene.Step();
        if (handle.done()) break;
    }
    // Held in frames 4 and 5 (0.5 s), more than 0.5 s after frame 6.
    EXPECT_EQ(frame, 7);
}

TEST_F(WaitForTest, NeverEndsWhileTheConditionFailsEveryOtherFrame) {
    int calls = 0;
    Start([&calls] { return ++calls % 2 == 0; }, 0.02f);
    EXPECT_EQ(FramesUntilDone(1 / 60.f, 600), -1);
    EXPECT_EQ(calls, 601);  // once at the start, then once per frame
}

TEST_F(WaitForTest, WaitsOnGameTimeSoAPausedGameNeverEnds) {
    Start([] { return true; }, 0.1f);
    engine::Time::timeScale = 0;
    EXPECT_EQ(FramesUntilDone(1 / 60.f, 120), -1);
    engine::Time::timeScale = 1;
    EXPECT_GT(FramesUntilDone(1 / 60.f, 120), 0);
}
