// The close control of the spin wheel and of its reward page when the wheel came up after
// the first level was won: it leads on to the win page instead of back to the map.
#pragma once

#include "engine/component.h"

class WheelCloseButton : public engine::Component {
  public:
    void Awake() override;
    // Goes on to the win sequence once; nothing when the wheel was not opened by the win.
    void Click();

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "WheelCloseButton"; }
};
