// The base of everything a camera draws in the world: a place in the drawing order (sorting
// layer by name, order within it) and the hooks animation clips use to change colour,
// opacity or picture.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/draw_context.h"

namespace engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Position of the sorting layer in the project's list.
    int sortingLayerID() const;
    // Puts its quads into the frame being built.
    virtual void Draw(DrawContext& ctx) = 0;

    // Animation clips drive these; a renderer without that property ignores them.
    virtual void SetAnimatedColor(Color) {}
    virtual void SetAnimatedAlpha(float) {}
    virtual void SetAnimatedSprite(const std::string&) {}

protected:
    template <typename V>
    void RendererFields(V& v) {
        v("sortingLayerName", sortingLayerName);
        v("sortingOrder", sortingOrder);
    }
};

}  // namespace engine
