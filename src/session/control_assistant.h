// The player's hand on the board: a press on a chip and a drag towards one of its four
// straight neighbours becomes a swap. Touch on phones, the mouse on the desktop.
#pragma once

#include <functional>

#include "board/slot.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_state.h"

class Chip;

class ControlAssistant : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<ControlAssistant>> main;
    // What a completed drag calls with the pressed chip and the direction; the player's
    // swap (Chip::Swap) once the component exists. Boosters put their own action here.
    static thread_local engine::SceneLocal<std::function<void(Chip*, Side)>> swap;

    // The camera that shows the board; the main camera when none is set.
    engine::Ref<engine::Camera> controlCamera;
    // The cell under the current press, and where on the screen the press began.
    engine::Ref<Slot> pressedSlot;
    engine::Vector2 pressPoint;
    bool isMobilePlatform = false;  // touch input; otherwise the mouse

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The cell under the pointer: the first finger on touch platforms (none while no finger
    // is down), otherwise the mouse.
    Slot* GetSlotFromTouch() const;
    // The cell under a screen point, found through the colliders of the cells.
    Slot* SlotAt(engine::Vector2 screen) const;

    const char* typeName() const override { return "ControlAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("controlCamera", controlCamera);
    }

  private:
    void Press(engine::Vector2 screen);
    void Drag(engine::Vector2 screen);
};
