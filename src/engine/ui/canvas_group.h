// Opacity and input switches for a whole branch of the interface: a panel fading in, a
// popup that must not take taps while it animates.
#pragma once

#include <string>

#include "engine/animatable.h"
#include "engine/component.h"

namespace engine {

class CanvasGroup : public Component, public IAnimatable {
  public:
    float alpha = 1;
    bool interactable = true;    // buttons below react
    bool blocksRaycasts = true;  // elements below catch the pointer at all
    bool ignoreParentGroups = false;

    template <typename V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
    const char* typeName() const override { return "CanvasGroup"; }

    // A clip fading a panel drives its alpha.
    bool SetAnimatedProperty(AnimatedProperty property, float value) override {
        if (property != AnimatedProperty::Alpha) return false;
        alpha = value;
        return true;
    }
    bool SetAnimatedSprite(const std::string&) override { return false; }

    // Whether the groups above an object (and on it) let its buttons react.
    static bool AllowsInteraction(const class GameObject* object);
};

}  // namespace engine
