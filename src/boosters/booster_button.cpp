/*
 * Sets up a booster's button and acts on its clicks. Awake gives the item id to the counters and
 * masks below the button and hooks OnClick to the engine button. A click then has to pass the
 * quiet board, the stock and the button's type in that order, and ends in a page or a message.
 */
#include "boosters/booster_button.h"

#include "board/content_assistant.h"
#include "boosters/booster_common.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "progression/item_counter.h"
#include "progression/item_mask.h"
#include "session/stage.h"

DEWDROP_COMPONENT(BoosterButton)

thread_local engine::SceneLocal<std::string> BoosterButton::boosterSelectedId;

void BindItemWidgets(engine::GameObject* root, const std::string& itemId) {
    for (ItemCounter* counter : root->GetComponentsInChildren<ItemCounter>(true)) {
        counter->itemID = itemId;
        counter->Refresh();
    }
    for (ItemMask* mask : root->GetComponentsInChildren<ItemMask>(true)) {
        mask->itemID = itemId;
        mask->Refresh();
    }
}

void BoosterButton::Awake() {
    engine::SendMessage(gameObject(), "BoosterInitialize");
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    BindItemWidgets(gameObject(), boosterItemId);
    // A click after the button is gone does nothing.
    if (button) {
        engine::Ref<BoosterButton> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnClick();
        });
    }
}

void BoosterButton::OnClick() {
    if (!boosters::BoardQuiet()) return;
    if (boosters::Count(boosterItemId) <= 0) {
        // Set before the page opens, so whatever reads it while the page is shown already finds
        // this booster.
        boosterSelectedId = boosterItemId;
        boosters::ShowPage("Store");
        return;
    }
    if (type == BoosterButtonType::Message) {
        engine::SendMessage(gameObject(), value);
        return;
    }
    boosterSelectedId = boosterItemId;
    boosters::ShowPage("Booster");
    // A page change refused while a panel moves makes no logic object: nothing would ever
    // dismiss it.
    if (Stage::CurrentPage() != "Booster") return;
    // Made only after the page is up: the logic object dismisses itself on the next page shown, so
    // one made earlier would go with the booster page itself.
    if (ContentAssistant::main) ContentAssistant::main->GetItem(logic_content, engine::Vector3());
}
