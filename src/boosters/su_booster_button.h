// A start-up booster's toggle on the level-start page: equipped boosters go into the bag,
// and when the level's board is built each one in the bag is spent and released into it.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "level/limitation.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class SUBoosterButton : public engine::Component {
  public:
    // Item ids of the equipped start-up boosters, in the order equipped. Lives for the whole
    // run: a booster stays equipped until the next board takes it.
    static thread_local engine::SceneLocal<std::vector<std::string>> bag;

    // Authored.
    std::string boosterItemId;                   // "bombs", "rainbow" or "ladybird"
    engine::Ref<engine::GameObject> selected;    // shown while equipped
    engine::Ref<engine::GameObject> unselected;  // shown while not
    std::vector<Limitation> limitationMask;

    engine::Ref<engine::Button> button;  // the button on the same object

    bool equiped() const { return _equiped; }
    // Shows the matching look and puts the id into the bag or takes it out.
    void SetEquiped(bool value);
    // With stock, toggles; without, opens the store on this booster.
    void OnClick();

    // Makes the booster object of every id in the bag, in order, under `parent`.
    static void Generate(engine::GameObject* parent);

    void Awake() override;
    void OnEnable() override;

    SUBoosterButton() = default;
    SUBoosterButton(const SUBoosterButton& o)
        : Component(o),
          boosterItemId(o.boosterItemId),
          selected(o.selected),
          unselected(o.unselected),
          limitationMask(o.limitationMask) {}

    template <typename V>
    void Fields(V& v) {
        v("boosterItemId", boosterItemId);
        v("selected", selected);
        v("unselected", unselected);
        v("limitationMask", limitationMask);
    }
    const char* typeName() const override { return "SUBoosterButton"; }

  private:
    bool _equiped = true;
};
