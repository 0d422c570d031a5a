// Effects left on the board join the board, draw on their own layer and go once their
// particles have died out.
#include <gtest/gtest.h>

#include "../board/board_fixture.h"
#include "chips/particle_effect.h"
#include "engine/templates.h"

using namespace board_test;

namespace {

// The fixture brings its own small effect: it emits for 1 second, its particles live 0.5, and the
// layer and order it names are read back from the particle system in the second test.
struct ParticleEffects : BoardFixture {
    ParticleEffects() {
        engine::ContentErrors errors;
        // The fixture is built anew for each test, so the text is loaded only while the name is
        // still unknown.
        if (!engine::Templates::Has("TestSparkle"))
            engine::Templates::LoadText(R"({ "name": "TestSparkle", "components": [
                { "type": "ParticleSystem", "duration": 1, "startLifetime": 0.5 },
                { "type": "ParticleEffect", "sortingLayer": "Effects", "sortingOrder": 4 } ] })",
                                        "effects.json", errors);
        EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
    }
};

}  // namespace

TEST_F(ParticleEffects, AnEffectGoesWhenItsEmissionAndItsParticlesLivesAreOver) {
    engine::Ref<engine::GameObject> effect(
        engine::Templates::Instantiate("TestSparkle", engine::Vector3(1, 2, 0), 0));
    ASSERT_TRUE(effect);
    float created = engine::Time::time;
    // The cap on the clock keeps an effect that never goes from hanging the test.
    while (effect && engine::Time::time < 3)
        Frame();
    // A particle born at the very end of the emission lives on for its full time: 1 + 0.5 = 1.5
    // seconds, with two and a half frames of slack.
    EXPECT_NEAR(engine::Time::time - created, 1.5f, 2.5f * kFrame);
}

TEST_F(ParticleEffects, AFreeEffectJoinsTheBoardAndAPlacedOneKeepsItsParent) {
    engine::GameObject* holder = scene.CreateGameObject("Holder");
    engine::GameObject* free =
        engine::Templates::Instantiate("TestSparkle", engine::Vector3(1, 2, 0), 0);
    engine::GameObject* held = engine::Templates::Instantiate("TestSparkle", holder->transform());
    Frame();
    EXPECT_EQ(free->transform()->parent(), folder->transform());
    // Joining the folder must not move the effect in the world.
    EXPECT_TRUE(free->transform()->position() == engine::Vector3(1, 2, 0));
    EXPECT_EQ(held->transform()->parent(), holder->transform());
    auto* ps = free->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(ps->sortingLayerName, "Effects");
    EXPECT_EQ(ps->sortingOrder, 4);
}
