/*
 * Moves a start-up booster in and out of the shared bag and later turns the bag into booster
 * objects. Clicks and OnEnable both go through SetEquiped, which changes the flag, the two looks
 * and the bag together. Generate is static and works from the bag alone, so it needs no button to
 * exist. Equipping by itself spends nothing.
 */
#include "boosters/su_booster_button.h"

#include <algorithm>

#include "board/content_assistant.h"
#include "boosters/booster_button.h"
#include "boosters/booster_common.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/button.h"

DEWDROP_COMPONENT(SUBoosterButton)

thread_local engine::SceneLocal<std::vector<std::string>> SUBoosterButton::bag;

namespace {

bool InBag(const std::string& id) {
    auto& bag = SUBoosterButton::bag;
    return std::find(bag.begin(), bag.end(), id) != bag.end();
}

}  // namespace

void SUBoosterButton::Awake() {
    engine::SendMessage(gameObject(), "BoosterInitialize");
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    BindItemWidgets(gameObject(), boosterItemId);
    // A click after the button is gone does nothing.
    if (button) {
        engine::Ref<SUBoosterButton> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnClick();
        });
    }
    // The flag starts out true so that this call gets past the equality check in SetEquiped and
    // really sets both looks; from false it would return at once.
    SetEquiped(false);
}

void SUBoosterButton::OnEnable() {
    SetEquiped(InBag(boosterItemId));
}

void SUBoosterButton::SetEquiped(bool value) {
    if (_equiped == value) return;
    _equiped = value;
    if (selected) selected->SetActive(value);
    if (unselected) unselected->SetActive(!value);
    if (value) {
        // OnEnable equips an id that is already in the bag; without this check it would be in
        // there twice and Generate would make two objects for it.
        if (!InBag(boosterItemId)) bag.push_back(boosterItemId);
    } else {
        std::erase(bag, boosterItemId);
    }
}

void SUBoosterButton::OnClick() {
    if (boosters::Count(boosterItemId) > 0) {
        SetEquiped(!_equiped);
        return;
    }
    BoosterButton::boosterSelectedId = boosterItemId;
    boosters::ShowPage("Store");
}

void SUBoosterButton::Generate(engine::GameObject* parent) {
    ContentAssistant* content = ContentAssistant::main.get();
    if (!content) return;
    // A copy: each booster takes its id out of the bag when it starts.
    const std::vector<std::string> equipped = bag;
    for (const std::string& id : equipped) {
        const char* key = id == "bombs"      ? "SUBoosterBombs"
                          : id == "rainbow"  ? "SUBoosterRainbow"
                          : id == "ladybird" ? "SUBoosterLadybird"
                                             : nullptr;
        // An id other than these three makes no object and stays in the bag.
        if (!key) continue;
        engine::GameObject* booster = content->GetItem(key);
        if (booster && parent) booster->transform()->SetParent(parent->transform(), false);
    }
}
