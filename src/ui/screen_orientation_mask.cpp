/*
 * Compares the screen's width and height and switches the direct children on or off to match, on
 * enabling and at every resize notice. The listener lives from Awake to OnDestroy, so a resize is
 * also handled while the component is disabled.
 */
#include "ui/screen_orientation_mask.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(ScreenOrientationMask)

void ScreenOrientationMask::Awake() {
    resizeListener_ = UIAssistant::onScreenResize.AddListener([this] { UpdateContent(); });
}

void ScreenOrientationMask::OnDestroy() {
    // The listener holds a bare this, so it must not outlive the component.
    UIAssistant::onScreenResize.RemoveListener(resizeListener_);
}

void ScreenOrientationMask::UpdateContent() {
    // 1080 by 1920 shows Portrait children; 1920 by 1080 shows Landscape ones.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // A square screen counts as portrait.
    const bool visible = (h >= w && screenOrientation == ScreenOrientation::Portrait) ||
                         (w > h && screenOrientation == ScreenOrientation::Landscape);
    const auto children = transform()->children();  // activation may change the list
    for (engine::Transform* child : children)
        child->gameObject()->SetActive(visible);
}
