// The picture of the booster the player has chosen (on the booster page and the store's
// booster offer).
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Image;
}

class SelectedBoosterIcon : public engine::Component {
  public:
    engine::Ref<engine::Image> image;  // the image on the same object
    // Authored, side by side: the picture for each booster name.
    std::vector<std::string> icons;
    std::vector<std::string> names;

    // Shows the picture of the selected booster's name.
    void Refresh();

    void Awake() override;
    void OnEnable() override { Refresh(); }

    SelectedBoosterIcon() = default;
    SelectedBoosterIcon(const SelectedBoosterIcon& o)
        : Component(o), icons(o.icons), names(o.names) {}

    template <typename V>
    void Fields(V& v) {
        v("icons", icons);
        v("names", names);
    }
    const char* typeName() const override { return "SelectedBoosterIcon"; }
};
