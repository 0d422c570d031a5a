// The base of a booster's logic object: made when the player clicks a booster button that
// opens the booster page, it runs the booster's routine and lives until the next page
// change, which dismisses it (the routine's own last step shows the field again; leaving
// the page early dismisses it without spending the booster).
#pragma once

#include <string>

#include "boosters/booster_button.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class Slot;

class IBoosterLogic : public engine::Component {
  public:
    // Authored.
    engine::Ref<BoosterButton> booster;  // the owning button
    bool turnOffController = false;      // no swiping while the object lives

    // Clean-up when the logic object is dismissed.
    virtual void Disable() {}
    // The booster's routine.
    virtual engine::Routine Logic() = 0;

    // Dismisses the logic object: a page was shown.
    void Disable(const std::string& page);
    // Switches the swipe control on or off, when there is one.
    static void TurnController(bool b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    IBoosterLogic() = default;
    IBoosterLogic(const IBoosterLogic& o)
        : Component(o), booster(o.booster), turnOffController(o.turnOffController) {}

    template <typename V>
    void LogicFields(V& v) {
        v("booster", booster);
        v("turnOffController", turnOffController);
    }

    // The cell the player tapped: a click or a lifted finger in this frame names the cell
    // under the pointer (or none); a frame without one keeps the cell named before. Taps on
    // the interface (the page's own buttons) name nothing.
    Slot* PickSlot();

  private:
    void Unsubscribe();

    engine::Ref<Slot> candidate_;
    int pageListener_ = 0;
};
