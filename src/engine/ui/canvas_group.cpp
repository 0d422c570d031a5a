#include "engine/ui/canvas_group.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    // Widgets ask every frame; the elements on the way up keep their groups at hand.
    std::vector<CanvasGroup*> looked;
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        const RectTransform* rt = o->rectTransform();
        if (!rt) looked = o->GetComponents<CanvasGroup>();
        for (CanvasGroup* g : rt ? rt->roles().canvasGroups : looked) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

DEWDROP_COMPONENT(CanvasGroup)

}  // namespace engine
