// Locks a start-up booster's toggle until the player reaches a given level: the icon shows
// a lock, the toggle cannot be clicked, and a booster equipped before is taken off again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
class SUBoosterButton;

class SUBoosterLocker : public engine::Component {
  public:
    // Authored.
    int32_t unlockFrom = 5;  // first level at which the booster can be used
    std::string lockedIcon;  // the icon's sprite while locked

    engine::Ref<engine::Image> icon;  // the child "Icon"
    std::string unlockedIcon;         // the icon's sprite as found at start
    engine::Ref<engine::Button> button;
    engine::Ref<SUBoosterButton> sub;
    engine::Ref<engine::GameObject> selected;    // the child "Selected"
    engine::Ref<engine::GameObject> unselected;  // the child "Unselected"

    void Start() override;
    void OnEnable() override;

    SUBoosterLocker() = default;
    SUBoosterLocker(const SUBoosterLocker& o)
        : Component(o), unlockFrom(o.unlockFrom), lockedIcon(o.lockedIcon) {}

    template <typename V>
    void Fields(V& v) {
        v("unlockFrom", unlockFrom);
        v("lockedIcon", lockedIcon);
    }
    const char* typeName() const override { return "SUBoosterLocker"; }
};
