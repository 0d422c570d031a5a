// The picture on the music button (or, with `sound`, the effects button): one icon while
// it plays, another while it is muted.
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
    bool sound = false;                // shows the effects' switch instead of the music's

    void UpdateIcon();
    void OnEnable() override { UpdateIcon(); }

    template <typename V>
    void Fields(V& v) {
        v("image", image);
        v("on", on);
        v("off", off);
        v("sound", sound);
    }
    const char* typeName() const override { return "MuteIcon"; }
};
