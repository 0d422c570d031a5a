// The shaker, on its button: shakes the board into a new order even when moves are left.
// The button sends it "BoosterActivate"; a second press while a shake runs does nothing.
#pragma once

#include "boosters/booster_button.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class BoosterShake : public engine::Component {
  public:
    // A shake is running.
    static thread_local engine::SceneLocal<bool> busy;

    engine::Ref<BoosterButton> booster;  // the button on the same object

    void BoosterActivate();

    void Awake() override;
    void OnDisable() override;

    BoosterShake() = default;
    BoosterShake(const BoosterShake& o) : Component(o) {}

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "BoosterShake"; }

  private:
    engine::Routine Shake();
    bool shaking_ = false;  // this shaker's shake holds `busy`
};
