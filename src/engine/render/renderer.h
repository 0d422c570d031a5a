// The base of everything a camera draws in the world: a place in the drawing order (sorting
// layer by name, order within it) and the hooks animation clips use to change colour,
// opacity or picture.
#pragma once

#include <string>

#include "engine/animatable.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/layers.h"

namespace engine {

// Sets the red, green, blue or alpha channel of a colour (Alpha sets the alpha channel
// too); false for a property that is not a colour's.
bool SetColorProperty(Color& color, AnimatedProperty property, float value);

class Renderer : public Component, public IAnimatable {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Position of the sorting layer in the project's list.
    int sortingLayerID() const;
    // Puts its quads into the frame being built.
    virtual void Draw(DrawContext& ctx) = 0;

    // Animation clips drive the colour and the picture of a renderer that has them.
    bool SetAnimatedProperty(AnimatedProperty property, float value) override;
    bool SetAnimatedSprite(const std::string& sprite) override;

  protected:
    // The colour and the sprite name clips animate; null when the renderer has none.
    virtual Color* animatedColor() { return nullptr; }
    virtual std::string* animatedSprite() { return nullptr; }

    SortingLayerId sortingLayerId_;

    template <typename V>
    void RendererFields(V& v) {
        v("sortingLayerName", sortingLayerName);
        v("sortingOrder", sortingOrder);
    }
};

}  // namespace engine
