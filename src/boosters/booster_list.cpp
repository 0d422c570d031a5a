/*
 * Pairs the child buttons with the limit kinds they list, then switches the children on or off for
 * the current level. The pairs must be built before Refresh runs, or every child stays hidden.
 */
#include "boosters/booster_list.h"

#include "boosters/booster_button.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "level/level_profile.h"

DEWDROP_COMPONENT(BoosterList)

void BoosterList::Initialize() {
    limitationPairs.clear();
    for (engine::Transform* child : transform()->children()) {
        const BoosterButton* button = child->gameObject()->GetComponent<BoosterButton>();
        if (!button) continue;
        // A button listing two kinds gives two pairs; one with an empty mask gives none, so
        // Refresh hides it and never shows it again.
        for (Limitation limitation : button->limitationMask)
            limitationPairs.emplace_back(limitation,
                                         engine::Ref<engine::GameObject>(child->gameObject()));
    }
}

void BoosterList::Refresh() {
    const LevelProfile* level = LevelProfile::main.get();
    // With no level loaded, the children keep the state they had.
    if (!level) return;
    for (engine::Transform* child : transform()->children())
        child->gameObject()->SetActive(false);
    for (auto& [limitation, button] : limitationPairs)
        if (limitation == level->limitation && button) button->SetActive(true);
}
