/*
 * Looks up the current level's target in the list and switches the children to match; with no
 * level or an empty list they are hidden.
 */
#include "ui/mode_mask.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "level/level_profile.h"

DEWDROP_COMPONENT(ModeMask)

void ModeMask::Refresh() {
    const LevelProfile* level = LevelProfile::main.get();
    SetVisible(level && std::find(visibleMask.begin(), visibleMask.end(), level->target) !=
                            visibleMask.end());
}

void ModeMask::SetVisible(bool v) {
    transform()->SetChildrenActive(v);
}
