// Jelly loses a layer per hit and goes with its effect; jam is laid once per type and
// replaced by another type, never removed.
#include <gtest/gtest.h>

#include "blockers/animation_speed.h"
#include "blockers/crush.h"
#include "blockers/jam.h"
#include "blockers/jelly.h"
#include "content_board.h"
#include "engine/random.h"

using namespace board_test;

namespace {

using JellyAndJam = ContentBoard;

Slot* At(int x, int y) {
    return Slot::GetSlot(x, y);
}

// The jam objects hanging under a cell.
int JamsUnder(Slot* s) {
    int n = 0;
    for (engine::Transform* child : s->transform()->children())
        if (child->gameObject()->alive() && child->gameObject()->GetComponent<Jam>()) ++n;
    return n;
}

}  // namespace

TEST_F(JellyAndJam, EachHitTakesALayerAndTheLastOneGoesWithItsEffect) {
    MakeGrid(2, 1);
    Jelly* thick = PutJelly("Jelly", {0, 0});
    Jelly* thin = PutJelly("SingleLayerJelly", {1, 0});
    engine::Ref<Jelly> thickRef(thick), thinRef(thin);
    EXPECT_EQ(thick->level, 2);
    EXPECT_EQ(thick->sr->sprite, "jelly_2");
    EXPECT_EQ(thin->level, 1);
    EXPECT_EQ(thin->sr->sprite, "jelly_1");

    // Two hits of one event: no guard, both count.
    JellyCrush({0, 0});
    EXPECT_EQ(thick->level, 1);
    EXPECT_EQ(thick->sr->sprite, "jelly_1");
    EXPECT_EQ(CountOf("JellyrHit"), 1);
    JellyCrush({0, 0});
    JellyCrush({1, 0});
    JellyCrush({1, 0});  // already going: nothing more
    EXPECT_EQ(CountOf("JellyCrush"), 2);
    Frame(2);
    EXPECT_EQ(ObjectsNamed("JellyCrushEffect"), 2);
    EXPECT_TRUE(thickRef);  // its clip is still playing
    Frame(30);
    EXPECT_FALSE(thickRef);
    EXPECT_FALSE(thinRef);
    EXPECT_FALSE(At(0, 0)->jelly);

    // Cells without jelly, and coordinates without a cell, take no hit.
    JellyCrush({0, 0});
    JellyCrush({5, 5});
}

TEST_F(JellyAndJam, JelliesPulseEachAtItsOwnPace) {
    MakeGrid(2, 1);
    engine::Random::InitState(3);
    auto* a = PutJelly("SingleLayerJelly", {0, 0})->GetComponentInChildren<AnimationSpeed>();
    auto* b = PutJelly("Jelly", {1, 0})->GetComponentInChildren<AnimationSpeed>();
    ASSERT_TRUE(a && b);
    for (AnimationSpeed* s : {a, b}) {
        EXPECT_GE(s->speed, 0.4f);
        EXPECT_LE(s->speed, 0.8f);
        EXPECT_GE(s->offset, 0.0f);
        EXPECT_LE(s->offset, 1.0f);
    }
    EXPECT_NE(a->speed, b->speed);
    Frame();
    engine::AnimationState* pulse = a->anim->GetState("JellyPulse");
    ASSERT_TRUE(pulse);
    EXPECT_FLOAT_EQ(pulse->speed, a->speed);
    EXPECT_TRUE(pulse->enabled);
}

TEST_F(JellyAndJam, JamIsLaidOncePerTypeReplacedByAnotherAndNeverRemoved) {
    MakeGrid(4, 6);
    Slot* cell = At(3, 5);
    EXPECT_EQ(Jam::GetType(cell), "");
    EXPECT_EQ(Jam::GetType(nullptr), "");

    Jam::JamIt(cell, "Jam A");
    Jam* first = cell->jam.get();
    ASSERT_TRUE(first);
    engine::Ref<Jam> firstRef(first);
    EXPECT_EQ(first->gameObject()->name, "Jam_3x5");
    EXPECT_EQ(first->transform()->parent(), cell->transform());
    EXPECT_EQ(Jam::GetType(cell), "Jam A");
    EXPECT_EQ(first->GetComponent<engine::SpriteRenderer>()->sprite, "jam");
    EXPECT_EQ(CountOf("WeedCreate"), 1);

    Jam::JamIt(cell, "Jam A");  // the same type: nothing happens
    Jam::JamIt(cell, "");       // no type: jam stays
    Jam::JamIt(nullptr, "Jam A");
    EXPECT_EQ(cell->jam.get(), first);
    EXPECT_EQ(CountOf("WeedCreate"), 1);

    Jam::JamIt(cell, "Jam B");  // another type replaces it
    Frame();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(Jam::GetType(cell), "Jam B");
    EXPECT_EQ(JamsUnder(cell), 1);
}

TEST_F(JellyAndJam, ADestroyedChipSpreadsTheJamItCarriesOrTakesItsCells) {
    MakeGrid(3, 1);
    Jam::JamIt(At(0, 0), "Jam A");
    Chip* onJam = Make("SimpleChipRed", {0, 0});
    Chip* carrier = Make("SimpleChipBlue", {1, 0});
    Chip* plain = Make("SimpleChipGreen", {2, 0});
    Settle();
    carrier->jamType = "Jam A";
    for (Chip* c : {onJam, carrier, plain})
        c->DestroyChip();
    Frame(60);
    EXPECT_EQ(Jam::GetType(At(0, 0)), "Jam A");
    EXPECT_EQ(JamsUnder(At(0, 0)), 1);
    EXPECT_EQ(Jam::GetType(At(1, 0)), "Jam A");
    EXPECT_EQ(Jam::GetType(At(2, 0)), "");
}
