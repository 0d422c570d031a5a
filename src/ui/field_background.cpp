/*
 * Lays the picture out to cover its parent rectangle, on enable and again after each screen
 * resize.
 */
#include "ui/field_background.h"

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/sprite_library.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(FieldBackground)

thread_local engine::SceneLocal<std::string> FieldBackground::background;

void FieldBackground::Awake() {
    image = GetComponent<engine::Image>();
    // The listener captures this, so OnDestroy must remove it or a later resize would call into a
    // destroyed component.
    resizeListener_ = UIAssistant::onScreenResize.AddListener([this] { LoadBackground(); });
}

void FieldBackground::OnEnable() {
    LoadBackground();
}

void FieldBackground::OnDestroy() {
    UIAssistant::onScreenResize.RemoveListener(resizeListener_);
}

void FieldBackground::LoadBackground() {
    engine::Image* img = image.get();
    if (!img) return;
    // Assigned before the lookup below, so the proportions measured are those of the new picture.
    if (!background.empty()) img->sprite = background;
    auto* r = GetComponent<engine::RectTransform>();
    const engine::SpriteInfo* info = engine::SpriteLibrary::Find(img->sprite);
    if (!r || !info) return;
    engine::Vector2 picture = info->sourceSize.x > 0 ? info->sourceSize : info->size;
    engine::Rect parent = r->parentRect();
    // These sizes are divisors below; if one is zero or negative, the old layout stays.
    if (picture.x <= 0 || picture.y <= 0 || parent.width <= 0 || parent.height <= 0) return;
    // With the anchors on the parent's corners, sizeDelta is the excess over the parent's size: a
    // 1000x2000 picture in a 1000x1500 parent gets {0, 500}.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->anchoredPosition = {0, 0};
    // A picture relatively narrower than the screen takes the screen's width and overhangs
    // above and below; a wider one takes the height and overhangs left and right.
    if (picture.x / picture.y <= parent.width / parent.height)
        r->sizeDelta = {0, parent.width * picture.y / picture.x - parent.height};
    else
        r->sizeDelta = {parent.height * picture.x / picture.y - parent.width, 0};
}
