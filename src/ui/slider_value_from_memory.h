// Loads a settings slider from the preferences whenever its screen opens, so the volume
// sliders show the stored volumes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Slider;
}

class SliderValueFromMemory : public engine::Component {
  public:
    std::string key;                     // the preference, e.g. "Music Volume"
    engine::Ref<engine::Slider> slider;  // its own slider when not set

    // The slider takes the stored value (0 when missing) and tells its listeners.
    void OnEnable() override;

    template <typename V>
    void Fields(V& v) {
        v("key", key);
        v("slider", slider);
    }
    const char* typeName() const override { return "SliderValueFromMemory"; }
};
