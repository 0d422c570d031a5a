// Opacity and input switches for a whole branch of the interface: a panel fading in, a
// popup that must not take taps while it animates.
#pragma once

#include "engine/component.h"

namespace engine {

class CanvasGroup : public Component {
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

    // Whether the groups above an object (and on it) let its buttons react.
    static bool AllowsInteraction(const class GameObject* object);
};

}  // namespace engine
