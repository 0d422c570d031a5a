// Board-wide animations that act on many chips at once, such as the shock wave of a bomb.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"

class AnimationAssistant : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<AnimationAssistant>> main;

    void Awake() override;

    // Pushes every chip within `radius` of `center` away from it; the push grows with the
    // distance vector and fades to nothing at the radius.
    void Explode(engine::Vector3 center, float radius, float force);

    const char* typeName() const override { return "AnimationAssistant"; }
    template <typename V>
    void Fields(V&) {}
};
