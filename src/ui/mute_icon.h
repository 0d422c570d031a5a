// The picture on the music button: one icon while the music plays, another while it is
// muted.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Image;
}

class MuteIcon : public engine::Component {
  public:
    engine::Ref<engine::Image> image;  // its own image when not set
    std::string on;                    // sprite while the music is on
    std::string off;                   // sprite while it is muted

    void UpdateIcon();
    void OnEnable() override { UpdateIcon(); }

    template <typename V>
    void Fields(V& v) {
        v("image", image);
        v("on", on);
        v("off", off);
    }
    const char* typeName() const override { return "MuteIcon"; }
};
