// The marks that let a player read a cell: its light or dark checker square, a sprout on a
// generator, swirls on teleport entries and exits, and an arrow when chips do not fall
// downwards. The pictures are children of the cell template; this switches them on.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class Slot;

class SlotMarks : public engine::Component {
  public:
    engine::Ref<engine::GameObject> light;
    engine::Ref<engine::GameObject> dark;
    engine::Ref<engine::GameObject> generatorMark;
    engine::Ref<engine::GameObject> teleportIn;
    engine::Ref<engine::GameObject> teleportOut;
    engine::Ref<engine::GameObject> gravityArrow;

    // Shows the marks for the cell's settings; run once the board's cells are linked.
    void Show();

    const char* typeName() const override { return "SlotMarks"; }
    template <typename V>
    void Fields(V& v) {
        v("light", light);
        v("dark", dark);
        v("generatorMark", generatorMark);
        v("teleportIn", teleportIn);
        v("teleportOut", teleportOut);
        v("gravityArrow", gravityArrow);
    }
};
