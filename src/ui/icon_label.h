// Keeps a button's icon just left of its caption, the pair centred on the button, however
// long the caption is (texts change with the language).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class IconLabel : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> icon;
    engine::Ref<engine::Text> label;
    float gap = 10;      // between icon and caption
    float padding = 24;  // kept free at each end of the button

    void LateUpdate() override;

    template <typename V>
    void Fields(V& v) {
        v("icon", icon);
        v("label", label);
        v("gap", gap);
        v("padding", padding);
    }
    const char* typeName() const override { return "IconLabel"; }

  private:
    std::string measuredText_;
    int measuredSize_ = -1;
    float measuredWidth_ = 0;
};
