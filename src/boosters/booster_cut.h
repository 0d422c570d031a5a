// The spoon: the player taps a cell and the spoon scoops out whatever is in it - the chip
// goes, the block in the cell takes a hit and the jelly under it loses a layer. Sugar drops
// cannot be scooped.
#pragma once

#include "boosters/i_booster_logic.h"

class BoosterCut : public IBoosterLogic {
  public:
    engine::Ref<engine::GameObject> spoon;  // the spoon's animation object

    engine::Routine Logic() override;

    void OnDestroy() override;

    BoosterCut() = default;
    BoosterCut(const BoosterCut& o) : IBoosterLogic(o), spoon(o.spoon) {}

    template <typename V>
    void Fields(V& v) {
        LogicFields(v);
        v("spoon", spoon);
    }
    const char* typeName() const override { return "BoosterCut"; }

  private:
    // The spoon holds the pages still while it scoops; a spoon dismissed mid-scoop (the
    // scene goes) must let them go again.
    bool holdsPanels_ = false;
};
