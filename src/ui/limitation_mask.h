// Shows its children only on levels with the limit kinds it lists: the moves counter on
// move-limited levels, the clock on timed ones.
#pragma once

#include <vector>

#include "engine/component.h"
#include "level/limitation.h"

class LimitationMask : public engine::Component {
  public:
    std::vector<Limitation> visibleMask;

    // Visible when a level is chosen and its limit kind is listed.
    void Refresh();
    // Activates or deactivates every direct child.
    void SetVisible(bool v);

    void OnEnable() override { Refresh(); }

    template <typename V>
    void Fields(V& v) {
        v("visibleMask", visibleMask);
    }
    const char* typeName() const override { return "LimitationMask"; }
};
