// A button: a click (press and release on it) calls its listeners and plays the click
// sound, when it is interactable.
#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;
    std::string clickSound = "UIButton";  // empty: silent

    // The game sets how a named sound is played; null plays nothing.
    static inline void (*playSound)(const std::string& name) = nullptr;

    template <typename V>
    void Fields(V& v) {
        v("clickSound", clickSound);
        SelectableFields(v);
    }
    const char* typeName() const override { return "Button"; }

    // What a click does: the sound, then the listeners; nothing when not interactable.
    void Click();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
