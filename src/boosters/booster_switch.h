// The hand: the player swipes as usual, and the two chips trade places whether or not they
// make a match, without spending a move. Swiping stays on for it; the hand takes over what
// a swipe does until it has its pair.
#pragma once

#include "boosters/i_booster_logic.h"
#include "core/side.h"

using Tamsel::Utils::Side;

class Chip;

class BoosterSwitch : public IBoosterLogic {
  public:
    engine::Ref<engine::GameObject> hand;  // the hand's animation object

    // The pair the swipe chose.
    engine::Ref<Chip> chipA;
    engine::Ref<Chip> chipB;
    Side side = Side::Null;

    engine::Routine Logic() override;
    using IBoosterLogic::Disable;
    // Gives the swipe back to the player's ordinary swap.
    void Disable() override;
    // The hand's answer to a swipe: remembers the chip and its neighbour that way.
    void Choose(Chip* chip, Side s);
    // The turn of the hand for the swipe's direction, in degrees.
    static float AngleFor(Side s);

    void OnDestroy() override;

    BoosterSwitch() = default;
    BoosterSwitch(const BoosterSwitch& o) : IBoosterLogic(o), hand(o.hand) {}

    template <typename V>
    void Fields(V& v) {
        LogicFields(v);
        v("hand", hand);
    }
    const char* typeName() const override { return "BoosterSwitch"; }

  private:
    bool holdsSwipe_ = false;  // the swipe action is the hand's
};
