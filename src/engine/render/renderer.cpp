/*
 * Supplies the default animation hooks and the sorting position for renderers. The setters write
 * through pointers that subclasses provide, so a renderer without a colour or sprite name returns
 * false and stays unchanged.
 */
#include "engine/render/renderer.h"

#include "engine/render/layers.h"

namespace engine {

bool SetColorProperty(Color& color, AnimatedProperty property, float value) {
    switch (property) {
        case AnimatedProperty::ColorR:
            color.r = value;
            return true;
        case AnimatedProperty::ColorG:
            color.g = value;
            return true;
        case AnimatedProperty::ColorB:
            color.b = value;
            return true;
        case AnimatedProperty::ColorA:
        // Both properties write the same channel, so the later write wins; values are stored
        // without clamping.
        case AnimatedProperty::Alpha:
            color.a = value;
            return true;
        default:
            return false;
    }
}

bool Renderer::SetAnimatedProperty(AnimatedProperty property, float value) {
    Color* c = animatedColor();
    return c && SetColorProperty(*c, property, value);
}

bool Renderer::SetAnimatedSprite(const std::string& sprite) {
    std::string* s = animatedSprite();
    if (!s) return false;
    *s = sprite;
    return true;
}

int Renderer::sortingLayerID() const {
    // This is a position in the current list, so it can change when the list is replaced.
    return sortingLayerId_.Of(sortingLayerName);
}

}  // namespace engine
