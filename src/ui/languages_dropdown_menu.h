// The language control of the settings: a drop-down list of the offered languages that
// switches the game's language when the player picks one.
#pragma once

#include "engine/component.h"

class LanguagesDropdownMenu : public engine::Component {
  public:
    // Switches to the language at that place of the list and redraws every label.
    void OnValueChanged(int index);

    void Awake() override;
    // The language may have changed since the list was last shown.
    void OnEnable() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "LanguagesDropdownMenu"; }

  private:
    void SelectCurrent();
};
