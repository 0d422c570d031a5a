/*
 * Measures the rectangle the board must fit and publishes it in static values that the game camera
 * reads. Enabling an area makes it the current one, measures it, then asks the camera to re-fit.
 * The camera also calls UpdateParameters itself before fitting, so it works from fresh numbers.
 */
#include "ui/field_area.h"

#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "ui/game_camera.h"

DEWDROP_COMPONENT(FieldArea)

using engine::Vector2;

thread_local engine::SceneLocal<Vector2> FieldArea::position;
thread_local engine::SceneLocal<Vector2> FieldArea::size;
thread_local engine::SceneLocal<Vector2> FieldArea::screen_size;
thread_local engine::SceneLocal<engine::Ref<FieldArea>> FieldArea::main_;

FieldArea* FieldArea::main() {
    if (FieldArea* live = main_.get()) return live;
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->FindObjectOfType<FieldArea>() : nullptr;
}

void FieldArea::Awake() {
    rect = GetComponent<engine::RectTransform>();
    if (auto* marker = GetComponent<engine::Image>()) marker->SetEnabled(false);
}

void FieldArea::OnEnable() {
    // Set before the camera is called, because OnScreenResize looks the area up through main().
    main_ = this;
    UpdateParameters();
    if (GameCamera* camera = GameCamera::main.get()) camera->OnScreenResize();
}

void FieldArea::OnDestroy() {
    // Another area may have been enabled since; its registration must survive this one's
    // destruction.
    if (main_.get() == this) main_ = nullptr;
}

void FieldArea::UpdateParameters() {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    // Worked out from the layout fields rather than the laid-out transform, so a panel clip
    // that is moving the field's page does not shift the board with it.
    engine::Rect own = r->rect();
    engine::Rect parent = r->parentRect();
    // The pivot picks a point between the anchors: 0.2 and 0.8 with pivot 0.25 give 0.35 of the
    // parent.
    Vector2 anchor{r->anchorMin.x + (r->anchorMax.x - r->anchorMin.x) * r->pivot.x,
                   r->anchorMin.y + (r->anchorMax.y - r->anchorMin.y) * r->pivot.y};
    Vector2 pivotAt{parent.x + parent.width * anchor.x, parent.y + parent.height * anchor.y};
    Vector2 centre = pivotAt + r->anchoredPosition + own.center();
    position = centre - parent.center();
    size = own.size();
    screen_size = parent.size();
}
