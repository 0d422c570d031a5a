// How a chip moves: falling from cell to cell under the top speed, landing, being handed
// on by gravity, being shoved by a shock wave, and when it does not move at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "chips/animation_assistant.h"
#include "level/project_parameters.h"

using namespace board_test;

namespace {

constexpr float kAcceleration = 20;  // units/s²
constexpr float kTopSpeed = 17;      // units/s

using ChipMotion = BoardFixture;

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

int Count(const std::vector<std::string>& list, const std::string& name) {
    return static_cast<int>(std::count(list.begin(), list.end(), name));
}

}  // namespace

// A chip dropped at the top of a tall column falls to the bottom without stopping.
TEST_F(ChipMotion, FallingChipAcceleratesToTopSpeedAndLandsOnceAtHalfSpeed) {
    MakeGrid(1, 20);
    Chip* chip = AddChip({0, 19});
    std::vector<std::string> sounds;
    Chip::onSoundShot = [&](const std::string& s) { sounds.push_back(s); };

    float previousSpeed = 0;
    float previousY = chip->transform()->position().y;
    bool reachedTopSpeed = false;
    int frames = 0;
    while (Count(sounds, "ChipHit") == 0 && frames < 600) {
        Frame();
        ++frames;
        float y = chip->transform()->position().y;
        if (Count(sounds, "ChipHit") > 0) {
            // The landing frame: the step's speed is halved.
            float stepSpeed = std::min(previousSpeed + kAcceleration * kFrame, kTopSpeed);
            EXPECT_NEAR(chip->velocity, stepSpeed * 0.5f, 1e-4f);
            break;
        }
        EXPECT_LE(chip->velocity, kTopSpeed + 1e-4f);
        EXPECT_NEAR(chip->velocity, std::min(previousSpeed + kAcceleration * kFrame, kTopSpeed),
                    1e-4f)
            << "frame " << frames;
        // Every frame of the fall moves it down at its speed: no stop in intermediate cells.
        EXPECT_NEAR(previousY - y, chip->velocity * kFrame, 1e-4f) << "frame " << frames;
        reachedTopSpeed |= chip->velocity >= kTopSpeed;
        previousSpeed = chip->velocity;
        previousY = y;
    }
    EXPECT_TRUE(reachedTopSpeed);
    EXPECT_EQ(chip->slot.get(), At(0, 0));
    EXPECT_TRUE(chip->transform()->localPosition == engine::Vector3::zero());
    EXPECT_FALSE(chip->busy());
    EXPECT_TRUE(chip->IsPlaying("Hit"));
    EXPECT_EQ(Count(sounds, "ChipHit"), 1);
    EXPECT_GT(chip->movementID, 0);
    EXPECT_EQ(chip->movementID, session->lastMovementId);

    // The speed left over fades out while the chip rests.
    float landed = chip->velocity;
    Frame();
    EXPECT_NEAR(chip->velocity, landed * (1 - 3 * kFrame), 1e-4f);
    Frame(60);
    EXPECT_EQ(Count(sounds, "ChipHit"), 1);
    EXPECT_FALSE(chip->IsPlaying("Hit"));
    EXPECT_TRUE(Chip::busyList.empty());
}

TEST_F(ChipMotion, TheProjectsTuningSetsTheMotion) {
    auto* parameters = scene.CreateGameObject("Project")->AddComponent<ProjectParameters>();
    parameters->chip_acceleration = 60;
    parameters->chip_max_velocity = 3;
    MakeGrid(1, 6);
    Chip* chip = AddChip({0, 5});
    Frame();
    EXPECT_NEAR(chip->velocity, 60 * kFrame, 1e-5f);
    float fastest = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        fastest = std::max(fastest, chip->velocity);
    }
    EXPECT_NEAR(fastest, 3, 1e-5f);
}

TEST_F(ChipMotion, ChipIsBusyWhileItFallsAndTheBoardIsQuietAfterwards) {
    MakeGrid(1, 3);
    Chip* chip = AddChip({0, 2});
    Frame();
    EXPECT_TRUE(chip->busy());
    EXPECT_FALSE(session->CanIWait());
    Frame(120);
    EXPECT_FALSE(chip->busy());
    EXPECT_TRUE(session->CanIWait());
}

TEST_F(ChipMotion, DiagonalOffsetIsTravelledAtFullSpeedAlongTheDiagonal) {
    MakeGrid(1, 1);
    Chip* chip = AddChip({0, 0}, 0, {0.7f, 0.7f, 0});
    Frame();
    float v = kAcceleration * kFrame;
    float step = v * kFrame / std::sqrt(2.0f);
    EXPECT_NEAR(chip->transform()->localPosition.x, 0.7f - step, 1e-5f);
    EXPECT_NEAR(chip->transform()->localPosition.y, 0.7f - step, 1e-5f);
    Frame(120);
    EXPECT_TRUE(chip->transform()->localPosition == engine::Vector3::zero());
}

TEST_F(ChipMotion, NothingFallsWhileTheLevelIsNotPlayedOrGravityIsHeld) {
    MakeGrid(2, 3);
    Chip* chip = AddChip({0, 2});
    session->isPlaying = false;
    Frame(30);
    EXPECT_EQ(chip->slot.get(), At(0, 2));

    session->isPlaying = true;
    Chip* holder = AddChip({1, 0});
    holder->SetGravity(false);
    Frame(30);
    EXPECT_EQ(chip->slot.get(), At(0, 2));

    holder->SetGravity(true);
    Frame(60);
    EXPECT_EQ(chip->slot.get(), At(0, 0));
}

TEST_F(ChipMotion, ABlockBelowStopsTheFallAndAMovingChipBelowIsWaitedFor) {
    MakeGrid(2, 3);
    At(0, 1)->block = At(0, 1)->gameObject()->AddComponent<TestBlock>();
    Chip* blocked = AddChip({0, 2});
    Chip* upper = AddChip({1, 2});
    Chip* lower = AddChip({1, 1});
    lower->SetBusy(true);  // held by some routine: it does not move and counts as moving
    Frame(30);
    EXPECT_EQ(blocked->slot.get(), At(0, 2));
    EXPECT_EQ(upper->slot.get(), At(1, 2));
    lower->SetBusy(false);
    Frame(90);
    EXPECT_EQ(lower->slot.get(), At(1, 0));
    EXPECT_EQ(upper->slot.get(), At(1, 1));
}

TEST_F(ChipMotion, AHeldOrDestroyingChipDoesNotMove) {
    MakeGrid(2, 1);
    Chip* held = AddChip({0, 0}, 0, {0, 0.5f, 0});
    held->SetBusy(true);
    Chip* going = AddChip({1, 0}, 0, {0, 0.5f, 0});
    Frame();
    float y = going->transform()->localPosition.y;
    EXPECT_LT(y, 0.5f);
    going->destroying = true;  // caught in motion: it stops where it is and stays busy
    Frame(30);
    EXPECT_NEAR(held->transform()->localPosition.y, 0.5f, 1e-6f);
    EXPECT_NEAR(going->transform()->localPosition.y, y, 1e-6f);
    EXPECT_TRUE(Chip::busyList.contains(going));
}

TEST_F(ChipMotion, AChipWithoutACellDestroysItselfAndOtherwiseStopsMoving) {
    MakeGrid(2, 1);
    Chip* lost = AddChip({0, 0});
    engine::Ref<Chip> ref(lost);
    lost->ParentRemove();
    Frame(10);
    EXPECT_FALSE(ref);

    Chip* sugar = AddChip({1, 0});
    sugar->destroyable = false;
    sugar->ParentRemove();
    Frame(2);
    ASSERT_TRUE(sugar->alive());
    // Its motion has ended for good: back in a cell, it no longer travels there.
    At(1, 0)->SetChip(sugar);
    sugar->transform()->localPosition = {0, 0.5f, 0};
    Frame(30);
    EXPECT_NEAR(sugar->transform()->localPosition.y, 0.5f, 1e-6f);
}

// A push at rest: the step moves by impulse·dt, then pulls back by offset·dt.
TEST_F(ChipMotion, ImpulseIsCutToLengthFourBeforeItMovesTheChip) {
    MakeGrid(1, 1);
    struct Case {
        float push, moved;
    };
    for (Case c : {Case{3, 3}, Case{10, 4}}) {
        Chip* chip = At(0, 0)->chip() ? At(0, 0)->chip() : AddChip({0, 0});
        chip->transform()->localPosition = engine::Vector3::zero();
        chip->impulse = {c.push, 0, 0};
        Frame();
        float dt = kFrame;
        float x = c.moved * dt * (1 - dt);
        EXPECT_NEAR(chip->transform()->localPosition.x, x, 1e-6f) << c.push;
        float expectedImpulse = (c.moved - c.moved * dt - x * 3) * (1 - 6 * dt);
        EXPECT_NEAR(chip->impulse.x, expectedImpulse, 1e-5f) << c.push;
        EXPECT_TRUE(chip->busy());
        Frame(300);
        EXPECT_TRUE(chip->impulse == engine::Vector3::zero()) << c.push;
        EXPECT_TRUE(chip->transform()->localPosition == engine::Vector3::zero()) << c.push;
        EXPECT_FALSE(chip->busy()) << c.push;
    }
}

TEST_F(ChipMotion, ShockWavePushesChipsAwayFadingToTheRadius) {
    MakeGrid(4, 1);
    auto* assistant = scene.CreateGameObject("Animation")->AddComponent<AnimationAssistant>();
    EXPECT_EQ(AnimationAssistant::main.get(), assistant);
    std::vector<Chip*> chips;
    for (int x = 0; x < 4; ++x)
        chips.push_back(AddChip({x, 0}));
    chips[1]->destroying = true;  // chips being destroyed are pushed too

    engine::Vector3 centre = BoardFixture::CellPosition({0, 0});
    float radius = 2.0f, force = 3.0f;
    assistant->Explode(centre, radius, force);
    for (int x = 0; x < 4; ++x) {
        float d = x * kSpacing;
        float expected = d <= radius ? d * force * std::pow((radius - d) / radius, 2.0f) : 0;
        EXPECT_NEAR(chips[x]->impulse.x, expected, 1e-5f) << x;
        EXPECT_EQ(chips[x]->impulse.y, 0.0f);
    }
    assistant->Explode(centre, 0, force);  // no reach, no push (and no division by zero)
    EXPECT_FALSE(std::isnan(chips[0]->impulse.x));
}
