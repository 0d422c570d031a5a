// Gives the device's back key (Escape on desktop) to a button: a press of the key clicks
// the button on the same object, once per press. Close buttons of popups and the pause
// button of the field carry one.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
}

class AndroidBackButton : public engine::Component {
  public:
    engine::Ref<engine::Button> button;  // the button on the same object

    void Awake() override;
    void Update() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "AndroidBackButton"; }
};
