#include "engine/render/renderer.h"

#include "engine/render/layers.h"

namespace engine {

bool SetColorProperty(Color& color, const std::string& property, float value) {
    if (property == "color.r")
        color.r = value;
    else if (property == "color.g")
        color.g = value;
    else if (property == "color.b")
        color.b = value;
    else if (property == "color.a" || property == "alpha")
        color.a = value;
    else
        return false;
    return true;
}

bool Renderer::SetAnimatedProperty(const std::string& property, float value) {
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
    return SortingLayers::IndexOf(sortingLayerName);
}

}  // namespace engine
