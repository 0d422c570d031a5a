/*
 * Runs one offer priced in seeds. Start connects the button and joins the item counter's refresh
 * list, so a purchase made anywhere in the store redraws this offer too. Refresh decides between
 * button and note, while the purchase itself is left to TamselStoreAssistant, which checks the
 * seeds again.
 */
#include "store/tamsel_store_purchaser.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progression/item_counter.h"
#include "store/store_catalogue.h"
#include "store/tamsel_store_assistant.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(TamselStorePurchaser)

void TamselStorePurchaser::Start() {
    engine::Ref<TamselStorePurchaser> self(this);
    if (purchaseButton)
        purchaseButton->onClick.AddListener([self] {
            if (self) self->Purchase();
        });
    // A nonzero ticket means the refresh is already registered; OnDestroy gives it back and resets
    // it to 0.
    if (!ticket_)
        ticket_ = ItemCounter::AddRefresh([self] {
            if (self) self->Refresh();
        });
}

void TamselStorePurchaser::OnDestroy() {
    ItemCounter::RemoveRefresh(ticket_);
    ticket_ = 0;
}

void TamselStorePurchaser::Refresh() {
    if (price) price->text = std::to_string(seedsCount);
    const bool affordable = ItemCounter::CountOf("seed") >= seedsCount;
    const UIAssistant* ui = UIAssistant::main.get();
    const bool onStorePage = ui && ui->GetCurrentPage() == "Store";
    // At a price of 40 with 30 seeds the button hides on the page "Store"; elsewhere, or without a
    // UIAssistant, it stays, and a click leads to the store.
    const bool shown = affordable || !onStorePage;
    if (purchaseButton) purchaseButton->gameObject()->SetActive(shown);
    if (lackingNote) lackingNote->SetActive(!shown);
}

void TamselStorePurchaser::Purchase() {
    if (TamselStoreAssistant* store = TamselStoreAssistant::main.get())
        store->Purchase(seedsCount, goodId, goodCount);
}

void TamselStorePurchaser::CheckFields(engine::ContentErrors& errors,
                                       const std::string& where) const {
    const auto& items = ShippedStoreCatalogue().items;
    if (std::none_of(items.begin(), items.end(), [&](const ItemInfo& i) { return i.id == goodId; }))
        errors.Add(where + ".goodId", "\"" + goodId + "\" is no item of the store catalogue");
    // Every failed check adds its own error, so one pass can report all three.
    if (goodCount < 1) errors.Add(where + ".goodCount", "an offer sells at least one");
    if (seedsCount < 0) errors.Add(where + ".seedsCount", "a price cannot be negative");
}
