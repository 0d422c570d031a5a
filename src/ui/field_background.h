// The picture behind the board and the map, stretched to cover the whole screen without
// being squeezed: it keeps its proportions and overhangs the screen on the two sides where
// it is too large. The level map chooses the picture for the level being played.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "engine/ui/image.h"

class FieldBackground : public engine::Component {
  public:
    // The sprite chosen for the current level; empty keeps the image's own picture.
    static thread_local engine::SceneLocal<std::string> background;

    engine::Ref<engine::Image> image;

    // Shows the chosen picture and lays it out over the screen.
    void LoadBackground();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    const char* typeName() const override { return "FieldBackground"; }
    template <typename V>
    void Fields(V&) {}

  private:
    int resizeListener_ = 0;
};
