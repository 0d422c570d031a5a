// What animation clips need from drawing components: a clip that fades a chip or swaps a
// panel's picture hands the value to the components of the animated object, and each
// renderer (sprite, image, text, canvas group) takes the properties it has.
#pragma once

#include <string>

namespace engine {

// The properties a clip's curve can drive. The clip loader turns the authored names
// ("localPosition.x", "color.a", ...) into these once, so posing a clip never compares
// names.
enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,
    Active,
    Sprite,
};

class IAnimatable {
  public:
    virtual ~IAnimatable() = default;
    // ColorR, ColorG, ColorB, ColorA (0..1) or Alpha (the opacity of the whole object: a
    // canvas group's alpha, else the renderer's colour alpha). Returns true when taken; the
    // clip gives each value to the first component that takes it.
    virtual bool SetAnimatedProperty(AnimatedProperty property, float value) = 0;
    // The picture to show, by sprite name. Returns true when taken.
    virtual bool SetAnimatedSprite(const std::string& sprite) = 0;
};

}  // namespace engine
