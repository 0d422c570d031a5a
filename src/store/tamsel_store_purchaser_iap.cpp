/*
 * Runs one offer priced in money. Awake connects the button and registers for refreshes, Refresh
 * copies the price text the store assistant received from the purchase service, and a click starts
 * the purchase there. No goods are granted here; they follow the service's answer.
 */
#include "store/tamsel_store_purchaser_iap.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progression/item_counter.h"
#include "store/store_catalogue.h"
#include "store/tamsel_store_assistant.h"

DEWDROP_COMPONENT(TamselStorePurchaserIAP)

void TamselStorePurchaserIAP::Awake() {
    engine::Ref<TamselStorePurchaserIAP> self(this);
    if (purchaseButton)
        purchaseButton->onClick.AddListener([self] {
            if (self) self->Purchase();
        });
    // The prices arrive while the offer may be on screen: the store refreshes every
    // counter and offer when the service answers.
    ticket_ = ItemCounter::AddRefresh([self] {
        if (self) self->Refresh();
    });
}

void TamselStorePurchaserIAP::OnDestroy() {
    // Ends the registration made in Awake, so the counter stops calling an offer that is gone.
    ItemCounter::RemoveRefresh(ticket_);
    ticket_ = 0;
}

void TamselStorePurchaserIAP::Refresh() {
    if (!price) return;
    // Written first as the fallback, so it stays when there is no store or no price for this
    // product.
    price->text = "N/A";
    if (const TamselStoreAssistant* store = TamselStoreAssistant::main.get()) {
        // The map is keyed by the catalogue's product id, which this component holds in sku; it is
        // not the phone stores' id from IAP::sku.
        auto it = store->marketItemPrices.find(sku);
        if (it != store->marketItemPrices.end()) price->text = it->second;
    }
}

void TamselStorePurchaserIAP::Purchase() {
    if (TamselStoreAssistant* store = TamselStoreAssistant::main.get())
        store->PurchaseIAP(sku, goodId, goodCount);
}

void TamselStorePurchaserIAP::CheckFields(engine::ContentErrors& errors,
                                          const std::string& where) const {
    const StoreCatalogue& catalogue = ShippedStoreCatalogue();
    const auto& iaps = catalogue.iaps;
    if (std::none_of(iaps.begin(), iaps.end(), [&](const IAP& p) { return p.id == sku; }))
        errors.Add(where + ".sku", "\"" + sku + "\" is no product of the store catalogue");
    const auto& items = catalogue.items;
    if (std::none_of(items.begin(), items.end(), [&](const ItemInfo& i) { return i.id == goodId; }))
        errors.Add(where + ".goodId", "\"" + goodId + "\" is no item of the store catalogue");
    // The count starts at 0 in this class, so an offer authored without one is reported here.
    if (goodCount < 1) errors.Add(where + ".goodCount", "an offer sells at least one");
}
