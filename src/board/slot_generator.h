// A cell that brings new chips onto the board: whenever it is empty it makes a chip just
// outside, on the side its chips come from, at most once every 0.15 seconds. On sugar-drop
// levels it also decides when a sugar drop comes instead of an ordinary chip.
#pragma once

#include "board/slot.h"
#include "engine/component.h"

class SlotGenerator : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    // Time of the last creation; far in the past so the first one comes at once.
    float lastTime = -10;
    float delay = 0.15f;

    void Awake() override;
    void Update() override;

    // Whether the next creation is a sugar drop: none is on the board, or the share of
    // the limit left has sunk to the bar for the drops still to come.
    static bool SugarDropIsDue(int creating, int target, int onBoard, float resource);
    // Sugar drops on the board now, including one that is still falling off.
    static int SugarDropsOnBoard();

    const char* typeName() const override { return "SlotGenerator"; }
    template <typename V>
    void Fields(V&) {}
};
