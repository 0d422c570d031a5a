// The "No Lives Left" panel's watch: the moment a life arrives (the refill timer ran out, or
// lives were bought), the panel gives way to the level the player was reaching for, or to
// the map when none was chosen.
#pragma once

#include "engine/component.h"

class LivesWaitingPanel : public engine::Component {
  public:
    // Checks once a frame while the panel is up.
    void Update() override;
    void OnEnable() override { waiting_ = false; }

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "LivesWaitingPanel"; }

  private:
    bool waiting_ = false;  // the panel has seen the player without a life
};
