// Cuts what is drawn below it to its own rectangle, and keeps the pointer from reaching
// the parts that are cut away: the viewport of a scrolling list.
#pragma once

#include "engine/component.h"

namespace engine {

class RectMask2D : public Component {
  public:
    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "RectMask2D"; }
};

}  // namespace engine
