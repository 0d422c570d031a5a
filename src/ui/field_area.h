// The rectangle of the level screen where the board must appear. The game camera fits the
// grid into it; its picture, if any, only marks the area while the screen is being laid out
// and is switched off in the game.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/ui/rect_transform.h"

class FieldArea : public engine::Component {
  public:
    // Measurements of the field area, in canvas units, refreshed by UpdateParameters.
    // The offset of its centre from its parent's centre.
    static thread_local engine::SceneLocal<engine::Vector2> position;
    static thread_local engine::SceneLocal<engine::Vector2> size;
    // The size of the parent rectangle (the screen, in canvas units).
    static thread_local engine::SceneLocal<engine::Vector2> screen_size;

    engine::Ref<engine::RectTransform> rect;

    // The field area last enabled; when that one is gone, the first one in the scene.
    static FieldArea* main();

    void UpdateParameters();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    const char* typeName() const override { return "FieldArea"; }
    template <typename V>
    void Fields(V&) {}

  private:
    static thread_local engine::SceneLocal<engine::Ref<FieldArea>> main_;
};
