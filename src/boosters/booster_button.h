// A booster's button on the field screen. A click spends nothing by itself: with stock it
// either opens the booster page and makes the booster's logic object, which waits for the
// player to pick a cell, or sends a message to a component on the button (the shaker);
// without stock it opens the store on that booster.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "level/limitation.h"

namespace engine {
class Button;
template <typename E>
struct EnumNames;
}  // namespace engine

enum class BoosterButtonType : int32_t {
    Page = 0,     // the booster page and a logic object
    Message = 1,  // a message to the button's own object
};

template <>
struct engine::EnumNames<BoosterButtonType> {
    static constexpr std::pair<const char*, BoosterButtonType> items[] = {
        {"Page", BoosterButtonType::Page},
        {"Message", BoosterButtonType::Message},
    };
};

class BoosterButton : public engine::Component {
  public:
    // The booster last chosen or wanted, for the store page and the labels.
    static thread_local engine::SceneLocal<std::string> boosterSelectedId;

    // Authored.
    std::string logic_content;  // template of the logic object a Page button makes
    std::string boosterItemId;  // "spoon", "finger", "hand" or "shaker"
    BoosterButtonType type = BoosterButtonType::Page;
    std::string value;                       // the message of a Message button
    std::vector<Limitation> limitationMask;  // level limits the button is shown in

    engine::Ref<engine::Button> button;  // taken when the component is created

    void OnClick();

    void Awake() override;

    BoosterButton() = default;
    BoosterButton(const BoosterButton& o)
        : Component(o),
          logic_content(o.logic_content),
          boosterItemId(o.boosterItemId),
          type(o.type),
          value(o.value),
          limitationMask(o.limitationMask) {}

    template <typename V>
    void Fields(V& v) {
        v("logic_content", logic_content);
        v("boosterItemId", boosterItemId);
        v("buttonType", type);  // content writes it "buttonType": "type" names the component
        v("value", value);
        v("limitationMask", limitationMask);
    }
    const char* typeName() const override { return "BoosterButton"; }
};

// Gives every item counter and item mask under `root` the item id and redraws them.
void BindItemWidgets(engine::GameObject* root, const std::string& itemId);
