// The magic finger: the player taps a plain chip and it turns into a special chip of its
// own colour - a simple bomb or a cross bomb most often, now and then a colour bomb, rarely
// a rainbow heart.
#pragma once

#include <string>

#include "boosters/i_booster_logic.h"

class BoosterFinger : public IBoosterLogic {
  public:
    engine::Ref<engine::GameObject> finger;  // the finger's animation object

    engine::Routine Logic() override;
    // The special kind a roll r in [0, 1] gives.
    static std::string KindFor(float r);

    BoosterFinger() = default;
    BoosterFinger(const BoosterFinger& o) : IBoosterLogic(o), finger(o.finger) {}

    template <typename V>
    void Fields(V& v) {
        LogicFields(v);
        v("finger", finger);
    }
    const char* typeName() const override { return "BoosterFinger"; }
};
