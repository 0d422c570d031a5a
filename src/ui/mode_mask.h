// Shows its children only on levels of the goal kinds it lists: the jelly counter on jelly
// levels, the colour counters on colour levels, and so on.
#pragma once

#include <vector>

#include "engine/component.h"
#include "level/field_target.h"

class ModeMask : public engine::Component {
  public:
    std::vector<FieldTarget> visibleMask;

    // Visible when a level is chosen and its goal is listed.
    void Refresh();
    // Activates or deactivates every direct child.
    void SetVisible(bool v);

    void OnEnable() override { Refresh(); }

    template <typename V>
    void Fields(V& v) {
        v("visibleMask", visibleMask);
    }
    const char* typeName() const override { return "ModeMask"; }
};
