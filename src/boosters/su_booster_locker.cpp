/*
 * Sets the toggle's icon, looks and clickability from the current level each time the object is
 * enabled. Start() gathers the widgets and the unlocked sprite, and until it has found the icon
 * OnEnable() does nothing. The equipped state is read from the bag that SUBoosterButton keeps.
 */
#include "boosters/su_booster_locker.h"

#include <algorithm>

#include "boosters/su_booster_button.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "level/level_profile.h"

DEWDROP_COMPONENT(SUBoosterLocker)

namespace {

engine::GameObject* Child(engine::Transform* t, const char* name) {
    engine::Transform* found = t->Find(name);
    return found ? found->gameObject() : nullptr;
}

}  // namespace

void SUBoosterLocker::Start() {
    if (engine::GameObject* o = Child(transform(), "Icon")) {
        icon = engine::Ref<engine::Image>(o->GetComponent<engine::Image>());
        if (icon) unlockedIcon = icon->sprite;
    }
    selected = Child(transform(), "Selected");
    unselected = Child(transform(), "Unselected");
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    sub = engine::Ref<SUBoosterButton>(GetComponent<SUBoosterButton>());
    // An OnEnable() that ran before this point returned early because icon was not yet set, so the
    // state is applied here.
    OnEnable();
}

void SUBoosterLocker::OnEnable() {
    if (!icon) return;
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) return;
    // With unlockFrom at 5, level 4 is locked and level 5 is open.
    const bool locked = level->level < unlockFrom;
    icon->sprite = locked ? lockedIcon : unlockedIcon;
    const std::string id = sub ? sub->boosterItemId : std::string();
    auto inBag = [&id] {
        auto& bag = SUBoosterButton::bag;
        return std::find(bag.begin(), bag.end(), id) != bag.end();
    };
    // A booster equipped on an earlier popup comes off: clicking it as the player would.
    if (locked && inBag() && button) button->onClick.Invoke();
    // Looked up again, since the click above may have changed the bag.
    const bool equipped = inBag();
    if (button) button->interactable = !locked;
    if (selected) selected->SetActive(!locked && equipped);
    if (unselected) unselected->SetActive(!locked && !equipped);
}
