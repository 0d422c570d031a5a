/*
 * Steps a scene three times, advancing the clock by 1/60 s before each step, and checks that an
 * added component's Update ran once per step.
 */
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/time.h"

using namespace engine;

namespace {
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Scene, UpdatesActiveComponentsEveryFrame) {
    Time::Reset();
    Scene scene;
    auto* c = scene.CreateGameObject("a")->AddComponent<Counter>();
    for (int i = 0; i < 3; ++i) {
        Time::Advance(1 / 60.0f);
        scene.Step();
    }
    EXPECT_EQ(c->updates, 3);
}
