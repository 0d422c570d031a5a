#include "engine/render/renderer.h"

#include <string_view>

#include "engine/render/layers.h"

namespace engine {

bool SetColorProperty(Color& color, const std::string& property, float value) {
    // Fading clips set a colour every frame: the name is told apart by its length and last
    // letter instead of being compared with each of the five in turn.
    std::string_view name = property;
    float* channel = nullptr;
    if (name.size() == 7 && name.starts_with("color.")) {
        switch (name.back()) {
            case 'r':
                channel = &color.r;
                break;
            case 'g':
                channel = &color.g;
                break;
            case 'b':
                channel = &color.b;
                break;
            case 'a':
                channel = &color.a;
                break;
        }
    } else if (name == "alpha") {
        channel = &color.a;
    }
    if (!channel) return false;
    *channel = value;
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
