// Shows its children only in one screen orientation: a layout for a tall screen and
// another for a wide one can stand side by side, and the right one is shown.
#pragma once

#include "engine/component.h"
#include "engine/field_reader.h"

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };
template <>
struct engine::EnumNames<ScreenOrientation> {
    static constexpr std::pair<const char*, ScreenOrientation> items[] = {
        {"Portrait", ScreenOrientation::Portrait}, {"Landscape", ScreenOrientation::Landscape}};
};

class ScreenOrientationMask : public engine::Component {
  public:
    ScreenOrientation screenOrientation = ScreenOrientation::Portrait;

    // Activates or deactivates every direct child for the current screen.
    void UpdateContent();

    void Awake() override;
    void OnEnable() override { UpdateContent(); }
    void OnDestroy() override;

    const char* typeName() const override { return "ScreenOrientationMask"; }
    template <typename V>
    void Fields(V& v) {
        v("screenOrientation", screenOrientation);
    }

  private:
    int resizeListener_ = 0;
};
