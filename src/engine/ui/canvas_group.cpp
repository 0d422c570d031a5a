#include "engine/ui/canvas_group.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

DEWDROP_COMPONENT(CanvasGroup)

}  // namespace engine
