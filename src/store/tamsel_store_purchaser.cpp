/*
 * Keeps a seed-priced offer in step with the player's seeds and passes its click on to the store.
 * Start hooks the button and registers Refresh with ItemCounter, so count refreshes redraw the
 * offer until OnDestroy takes the registration back. Refresh chooses between the button and the
 * note; the payment itself is tested again in TamselStoreAssistant::Purchase.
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
#include "ui/dina_label.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(TamselStorePurchaser)

void TamselStorePurchaser::Start() {
    engine::Ref<TamselStorePurchaser> self(this);
    if (purchaseButton)
        purchaseButton->onClick.AddListener([self] {
            if (self) self->Purchase();
        });
    // A ticket already held means the refresh is registered; adding another would redraw twice.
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
    // At 50 seeds and a price of 90 the button hides on the store page only; elsewhere it stays,
    // since its click then opens that page.
    const bool shown = affordable || !onStorePage;
    if (purchaseButton) purchaseButton->gameObject()->SetActive(shown);
    if (!lackingNote) return;
    lackingNote->SetActive(!shown);
    if (!shown) ShowShortfall(ItemCounter::CountOf("seed"));
}

namespace {
// A phrase with its "{0}" filled in.
std::string Filled(const std::string& key, int64_t value) {
    std::string text = LocalizationAssistant::Phrase(key);
    // Only the first "{0}" is replaced, and a phrase without one comes back unchanged.
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}
}  // namespace

// The note in the button's place still tells the price, and how many seeds are missing.
std::string TamselStorePurchaser::ShortfallText(int32_t seedsCount, int32_t seeds) {
    // Widened before subtracting so the difference cannot overflow, and held at 0 or above: 90
    // against 50 gives 40, 50 against 90 gives 0.
    const int64_t missing = std::max<int64_t>(static_cast<int64_t>(seedsCount) - seeds, 0);
    return Filled("store_price_seeds", seedsCount) + "\n" + Filled("store_short_seeds", missing);
}

// Needs lackingNote to be set; Refresh tests it before calling.
void TamselStorePurchaser::ShowShortfall(int32_t seeds) {
    engine::Text* text = lackingNote->GetComponentInChildren<engine::Text>(true);
    if (!text) return;
    const std::string line = ShortfallText(seedsCount, seeds);
    // A label on the note redraws on every count change: it carries the line as its own text.
    if (auto* label = text->GetComponent<DinaLabel>()) {
        label->localized = false;
        label->text = line;
    }
    text->text = line;
}

void TamselStorePurchaser::Purchase() {
    if (TamselStoreAssistant* store = TamselStoreAssistant::main.get())
        store->Purchase(seedsCount, goodId, goodCount);
}

void TamselStorePurchaser::CheckFields(engine::ContentErrors& errors,
                                       const std::string& where) const {
    // Checks the shipped catalogue, not a running store's lists. The three tests are independent,
    // so one pass can report them all; a price of 0 is accepted.
    const auto& items = ShippedStoreCatalogue().items;
    if (std::none_of(items.begin(), items.end(), [&](const ItemInfo& i) { return i.id == goodId; }))
        errors.Add(where + ".goodId", "\"" + goodId + "\" is no item of the store catalogue");
    if (goodCount < 1) errors.Add(where + ".goodCount", "an offer sells at least one");
    if (seedsCount < 0) errors.Add(where + ".seedsCount", "a price cannot be negative");
}
