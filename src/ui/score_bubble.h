// A small number that floats up where points were earned, tinted in the colour of the
// chip that earned them. It rises over the board and removes itself when its clip ends.
#pragma once

#include <array>
#include <cstdint>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace engine {
class Transform;
}

class ScoreBubble : public engine::Component {
  public:
    // The tint of each chip colour (red, green, blue, yellow, purple, orange).
    static const std::array<engine::Color, 6> colors;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Animation> animationc;
    int32_t colorID = -1;  // -1: the text keeps its own colours
    int32_t score = 0;

    // Shows `score` at the place of `trans`, in the colour of chip colour `id`.
    static void Bubbling(int score, engine::Transform* trans, int id);
    static void Bubbling(int score, engine::Transform* trans) { Bubbling(score, trans, -1); }
    // Makes cells and chips show their points as bubbles (once per process).
    static void Install();

    void Start() override;
    void Update() override;

    const char* typeName() const override { return "ScoreBubble"; }
    template <typename V>
    void Fields(V& v) {
        v("text", text);
        v("animationc", animationc);
    }
};
