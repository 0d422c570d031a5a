#include "store/store_shelf.h"

#include "boosters/booster_button.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/scroll_rect.h"
#include "progression/item_counter.h"
#include "store/tamsel_store_purchaser.h"

DEWDROP_COMPONENT(StoreShelf)

std::string StoreShelf::WantedItem() {
    const std::string& id = BoosterButton::boosterSelectedId;
    if (id.empty() || ItemCounter::CountOf(id) > 0) return "";
    return id;
}

void StoreShelf::Awake() {
    for (engine::Transform* child : transform()->children())
        order_.emplace_back(child->gameObject());
}

void StoreShelf::Arrange() {
    int index = 0;
    for (auto& row : order_)
        if (row) row->transform()->SetSiblingIndex(index++);

    const std::string wanted = WantedItem();
    bool featured = false;
    if (!wanted.empty()) {
        for (auto& row : order_) {
            if (!row) continue;
            auto* offer = row->GetComponentInChildren<TamselStorePurchaser>(true);
            if (!offer || offer->goodId != wanted) continue;
            row->transform()->SetAsFirstSibling();
            featured = true;
            break;
        }
    }
    if (hint) hint->SetActive(!featured);
    if (wantedHint) wantedHint->SetActive(featured);
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
}
