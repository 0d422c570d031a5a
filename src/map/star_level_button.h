// The start button of the level popup: starts the chosen level once the popup has settled.
#pragma once

#include "engine/component.h"

class StarLevelButton : public engine::Component {
  public:
    // Starts the level the popup was opened for; nothing while a panel still moves (a
    // second press while the board is being built would take a second life) or when no
    // level is chosen.
    void OnClick();

    void Awake() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "StarLevelButton"; }
};
