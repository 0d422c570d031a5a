/*
 * Orders the store page's rows and lifts the offer for the wanted booster to the top. Awake
 * records the rows and their tints, Arrange restores that record and then applies the exception,
 * and OnDisable drops the selection that caused it. Arrange works from the recorded rows, so Awake
 * has to come first.
 */
#include "store/store_shelf.h"

#include "boosters/booster_button.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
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
    for (engine::Transform* child : transform()->children()) {
        auto* image = child->gameObject()->GetComponent<engine::Image>();
        order_.push_back({child->gameObject(), image ? image->color : engine::Color{1, 1, 1, 1}});
    }
}

void StoreShelf::Arrange() {
    int index = 0;
    for (auto& [row, color] : order_) {
        // A row that no longer exists is skipped without using up an index.
        if (!row) continue;
        // Undoes the last visit's move: with rows A, B, C and C featured the list reads C, A, B,
        // and this pass makes it A, B, C again.
        row->transform()->SetSiblingIndex(index++);
        if (auto* image = row->GetComponent<engine::Image>()) image->color = color;
    }

    const std::string wanted = WantedItem();
    featured_.clear();
    if (!wanted.empty()) {
        for (auto& [row, color] : order_) {
            if (!row) continue;
            auto* offer = row->GetComponentInChildren<TamselStorePurchaser>(true);
            if (!offer || offer->goodId != wanted) continue;
            row->transform()->SetAsFirstSibling();
            if (auto* image = row->GetComponent<engine::Image>()) image->color = featuredColor;
            // Set only once a matching offer is found, so a wanted item without an offer leaves
            // the usual caption showing.
            featured_ = wanted;
            break;
        }
    }
    if (hint) hint->SetActive(featured_.empty());
    if (wantedHint) wantedHint->SetActive(!featured_.empty());
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
}

void StoreShelf::OnDisable() {
    // A booster selected since the last Arrange differs from the featured one and stays selected.
    if (!featured_.empty() && BoosterButton::boosterSelectedId == featured_)
        BoosterButton::boosterSelectedId.clear();
    featured_.clear();
}
