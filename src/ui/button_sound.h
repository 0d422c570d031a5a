// Gives a button the interface click sound, "UIButton".
#pragma once

#include "engine/component.h"

class ButtonSound : public engine::Component {
  public:
    static constexpr const char* sound = "UIButton";

    void Start() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "ButtonSound"; }
};
