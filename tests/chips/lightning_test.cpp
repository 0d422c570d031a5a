// The lightning bolt: it follows its two ends, its bends jitter within a tenth of its
// length twenty times a second, and it fades out and goes once either end is gone.
#include <gtest/gtest.h>

#include <cmath>

#include "../blockers/content_board.h"
#include "chips/lightning.h"
#include "engine/random.h"
#include "special_chip_fixture.h"

using namespace board_test;
using engine::Vector3;

namespace {

struct Bolts : ContentBoard {
    Bolts() {
        engine::ContentErrors errors;
        chip_test::LoadClipsOnce("LightningFadeOut", "clips/rainbow.json", errors);
        chip_test::LoadTemplatesOnce("Lightning", "templates/rainbow.json", errors);
        EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
        content->Initialize();
        engine::Random::InitState(5);
    }

    engine::GameObject* Marker(const char* name, Vector3 at) {
        engine::GameObject* o = scene.CreateGameObject(name, folder->transform());
        o->transform()->SetPosition(at);
        return o;
    }

    // How far bend point i of the line lies from its place on the straight line a–b.
    static Vector3 Offset(const engine::LineRenderer* line, int i, int bends) {
        Vector3 a = line->GetPosition(0), b = line->GetPosition(bends + 1);
        Vector3 straight = a + (b - a) * (static_cast<float>(i) / static_cast<float>(bends + 1));
        return line->GetPosition(i) - straight;
    }
};

}  // namespace

TEST_F(Bolts, ABoltFollowsItsEndsAndJittersWithinATenthOfItsLengthTwentyTimesASecond) {
    engine::GameObject* from = Marker("From", {0, 0, 0});
    engine::GameObject* to = Marker("To", {2, 1, 0});
    engine::Color red(0.75f, 0.3f, 0.3f);
    engine::Ref<Lightning> bolt(Lightning::CreateLightning(3, from, to, red));
    ASSERT_TRUE(bolt);
    Frame();
    engine::LineRenderer* line = bolt->line.get();
    ASSERT_TRUE(line);
    EXPECT_EQ(bolt->transform()->parent(), folder->transform());
    EXPECT_EQ(line->positionCount(), 5);
    EXPECT_EQ(line->sortingLayerName, bolt->sortingLayer);
    EXPECT_EQ(line->sortingOrder, bolt->sortingOrder);
    EXPECT_TRUE(line->startColor == red && line->endColor == red);

    int rerolls = 0;
    Vector3 last = line->GetPosition(1);
    float worst = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The far end travels; the bolt keeps hold of it.
        to->transform()->SetPosition(Vector3(2, 1, 0) + Vector3(0.02f, -0.01f, 0) * frame);
        Frame();
        Vector3 a = from->transform()->position(), b = to->transform()->position();
        ASSERT_TRUE(line->GetPosition(0) == a);
        ASSERT_TRUE(line->GetPosition(4) == b);
        float length = (b - a).magnitude();
        ASSERT_NEAR(bolt->distance, length, 1e-5f);
        for (int i = 1; i <= 3; ++i) {
            Vector3 off = Offset(line, i, 3);
            worst = std::max({worst, std::abs(off.x) / length, std::abs(off.y) / length});
        }
        Vector3 now = line->GetPosition(1) - (a + (b - a) * 0.25f);
        if ((now - last).magnitude() > 1e-4f) ++rerolls;
        last = now;
    }
    EXPECT_LE(worst, 0.1f + 1e-5f);
    EXPECT_GT(worst, 0.05f) << "the bends hardly move";
    // One second of frames at 1/60 s: a re-roll every third frame or so, never more.
    EXPECT_GE(rerolls, 15);
    EXPECT_LE(rerolls, 20);
}

TEST_F(Bolts, ABoltWhoseEndGoesFadesWhereItStruckAndIsRemoved) {
    enum class Loss { StartDestroyed, EndDestroyed, EndSwitchedOff, ToldToFade };
    for (Loss loss :
         {Loss::StartDestroyed, Loss::EndDestroyed, Loss::EndSwitchedOff, Loss::ToldToFade}) {
        SCOPED_TRACE(static_cast<int>(loss));
        engine::Ref<engine::GameObject> from = Marker("From", {0, 0, 0});
        engine::Ref<engine::GameObject> to = Marker("To", {1.4f, 0, 0});
        engine::Ref<Lightning> bolt(
            Lightning::CreateLightning(2, from, to, engine::Color::white()));
        ASSERT_TRUE(bolt);
        Frame(3);
        switch (loss) {
            case Loss::StartDestroyed:
                engine::Destroy(from);
                break;
            case Loss::EndDestroyed:
                engine::Destroy(to);
                break;
            case Loss::EndSwitchedOff:
                to->SetActive(false);
                break;
            case Loss::ToldToFade:
                EXPECT_TRUE(bolt->FadeOut().valid());
                break;
        }
        Frame(2);  // a destruction lands at the end of the frame; the bolt sees it next
        ASSERT_TRUE(bolt);
        EXPECT_TRUE(bolt->destroing);
        EXPECT_FALSE(bolt->FadeOut().valid()) << "a bolt fades out only once";
        // Frozen where it was: a surviving end that moves on is no longer followed.
        Vector3 frozen = bolt->line->GetPosition(0);
        for (engine::GameObject* o : {from.get(), to.get()})
            if (o) o->transform()->SetPosition({-3, -3, 0});
        float started = engine::Time::time;
        while (bolt && engine::Time::time - started < 2) {
            Frame();
            if (bolt) {
                ASSERT_TRUE(bolt->line->GetPosition(0) == frozen);
                EXPECT_LE(bolt->line->startColor.a, 1.0f);
            }
        }
        EXPECT_FALSE(bolt);
        float clip = engine::AnimationClips::Find("LightningFadeOut")->length;
        EXPECT_NEAR(engine::Time::time - started, clip, 2.5f * kFrame);
        for (engine::GameObject* o : {from.get(), to.get()})
            if (o) engine::Destroy(o);
        Frame();
    }
}

TEST_F(Bolts, NoTemplateNoBolt) {
    ContentAssistant::main.Reset();
    EXPECT_EQ(Lightning::CreateLightning(2, nullptr, nullptr, engine::Color::white()), nullptr);
}
