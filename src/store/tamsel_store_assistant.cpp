/*
 * Keeps the goods and money products on sale, sells goods for seeds straight from the profile, and
 * runs money purchases through the platform's purchase service. Awake fills the catalogue before
 * Start asks the service for its products; the answer lands in the shared store_controller, from
 * which local prices are copied. A money purchase queues its goods in iap_rewards under a ticket,
 * then asks the service, whose callback carries the ticket back. Success takes the entry out and
 * grants it through the Purchase also used for seeds, at price 0; failure just drops the entry.
 */
#include "store/tamsel_store_assistant.h"

#include <algorithm>
#include <limits>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/resources.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "ui/audio_assistant.h"
#include "ui/debug_panel.h"
#include "ui/dina_label.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(TamselStoreAssistant)

thread_local engine::SceneLocal<engine::Ref<TamselStoreAssistant>> TamselStoreAssistant::main;
thread_local engine::SceneLocal<std::shared_ptr<TamselStoreAssistant::StoreController>>
    TamselStoreAssistant::store_controller;

namespace {

// Counts never wrap around, however many packs are bought.
int32_t Added(int32_t count, int32_t more) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and only then cut to
    // range: 2147483600 + 100 gives 2147483700, which comes back as 2147483647.
    int64_t sum = int64_t(count) + more;
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(sum);
}

}  // namespace

const engine::ProductInfo* TamselStoreAssistant::StoreController::WithID(
    const std::string& id) const {
    for (const auto& product : products)
        if (product.id == id) return &product;
    return nullptr;
}

void TamselStoreAssistant::Awake() {
    main = this;
    // The file is read only when both lists are empty; a component authored with just one of them
    // keeps the other empty.
    if (items.empty() && iaps.empty()) {
        auto file = engine::Resources::Path("project.json");
        engine::ContentErrors errors(file.string());
        StoreCatalogue catalogue = LoadStoreCatalogue(file, errors);
        for (auto& e : errors.list())
            e.warning ? engine::Log::Warning(e.ToString()) : engine::Log::Error(e.ToString());
        items = std::move(catalogue.items);
        iaps = std::move(catalogue.iaps);
    }
    // The selected booster's name on the store page comes from the catalogue.
    DinaLabel::links.storeItemName = [](const std::string& id) {
        // The link looks the store up through main at each call instead of capturing this, and
        // gives an empty name when there is no store or no such item.
        const TamselStoreAssistant* store = main.get();
        const ItemInfo* item = store ? store->GetItemByID(id) : nullptr;
        return item ? item->name : std::string();
    };
    engine::Ref<TamselStoreAssistant> self(this);
    DebugPanel::AddDelegate("Add some seeds", [self] {
        if (self) self->Purchase(0, "seed", 100);
    });
}

void TamselStoreAssistant::Start() {
    if (!IsInitialized()) InitializePurchasing();
}

void TamselStoreAssistant::OnDestroy() {
    // Another instance may have taken main since; the link then stays in place for it.
    if (main.get() != this) return;
    main.Reset();
    DinaLabel::links.storeItemName = nullptr;
}

const ItemInfo* TamselStoreAssistant::GetItemByID(const std::string& id) const {
    for (const auto& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

const IAP* TamselStoreAssistant::GetIAPByID(const std::string& id) const {
    for (const auto& iap : iaps)
        if (iap.id == id) return &iap;
    return nullptr;
}

// store_controller is static and can outlast a component, so a later instance need not ask again
// unless a different service object is installed.
bool TamselStoreAssistant::IsInitialized() const {
    // An answer counts only from the service installed now.
    return store_controller && store_controller->service == &engine::Platform::purchases();
}

void TamselStoreAssistant::InitializePurchasing() {
    if (IsInitialized()) return;
    engine::IPurchases& service = engine::Platform::purchases();
    std::vector<std::string> productIds;
    for (const auto& iap : iaps)
        productIds.push_back(iap.id);
    // The desktop's local store asks the prices the catalogue gives it.
    if (auto* sandbox = dynamic_cast<engine::SandboxPurchases*>(&service)) {
        std::map<std::string, std::string> prices;
        for (const auto& iap : iaps)
            if (!iap.localPrice.empty()) prices[iap.id] = iap.localPrice;
        sandbox->SetPrices(std::move(prices));
    }
    engine::Ref<TamselStoreAssistant> self(this);
    engine::IPurchases* asked = &service;
    // The answer may come after this component is gone. The controller is then still kept in the
    // static, so the next instance finds the service initialized.
    service.Initialize(productIds, [self, asked](std::vector<engine::ProductInfo> products) {
        auto controller = std::make_shared<StoreController>();
        controller->service = asked;
        controller->products = std::move(products);
        if (self)
            self->OnInitialized(std::move(controller));
        else
            store_controller = std::move(controller);
    });
}

void TamselStoreAssistant::OnInitialized(std::shared_ptr<StoreController> controller) {
    engine::Log::Info("purchase service initialized with " +
                      std::to_string(controller ? controller->products.size() : 0) + " products");
    // The order matters: UpdatePrices reads store_controller, and the refresh comes last so that
    // the new prices are already in marketItemPrices.
    store_controller = std::move(controller);
    UpdatePrices();
    ItemCounter::RefreshAll();  // money offers show the prices now
}

void TamselStoreAssistant::OnInitializeFailed(const std::string& reason) {
    engine::Log::Error("initializing the purchase service failed: " + reason);
}

void TamselStoreAssistant::UpdatePrices() {
    if (!store_controller) return;
    for (const auto& iap : iaps)
        if (const engine::ProductInfo* product = store_controller->WithID(iap.id))
            marketItemPrices[iap.id] = product->localizedPrice;
}

bool TamselStoreAssistant::Purchase(int32_t seedsCount, const std::string& goodId,
                                    int32_t goodCount) {
    ProfileAssistant* profiles = ProfileAssistant::main.get();
    if (!profiles || !profiles->local_profile) return false;
    UserProfile& profile = *profiles->local_profile;
    // Payment is tested before any count changes: with 50 seeds a price of 90 is refused, while a
    // price of 50 passes and leaves 0.
    if (profile["seed"] < seedsCount) {
        if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage("Store");
        return false;
    }
    profile["seed"] = profile["seed"] - seedsCount;
    // The count is read after the payment, so goods that are seeds themselves add up: 50 seeds,
    // price 0 and 100 more give 150.
    profile[goodId] = Added(profile[goodId], goodCount);
    profiles->SaveUserInventory();
    ItemCounter::RefreshAll();
    AudioAssistant::Shot("Buy");
    return true;
}

void TamselStoreAssistant::PurchaseIAP(const std::string& id, const std::string& goodId,
                                       int32_t goodCount) {
    const IAP* iap = GetIAPByID(id);
    if (!iap) return;
    // Tickets start at 1, because 0 means "no ticket" to the lookups in ProcessPurchase and
    // OnPurchaseFailed.
    int ticket = ++nextTicket_;
    // Queued before the service is asked: an answer arriving inside that call would otherwise find
    // no entry to grant or drop.
    iap_rewards.push_back({ticket, iap->id, goodId, goodCount});
    // The service may answer before BuyProductID returns (a refusal, say); what is still
    // waiting afterwards waits for its answer, and a purchase never asked for grants nothing.
    if (!BuyProductID(iap->id, ticket))
        std::erase_if(iap_rewards, [ticket](const PendingReward& r) { return r.ticket == ticket; });
}

// True means only that the request was handed to the service; whether the player paid is told by
// the callback.
bool TamselStoreAssistant::BuyProductID(const std::string& id, int ticket) {
    if (!IsInitialized()) {
        engine::Log::Info("BuyProductID FAIL. Not initialized.");
        return false;
    }
    const engine::ProductInfo* product = store_controller->WithID(id);
    if (!product || !product->availableToPurchase) {
        engine::Log::Info(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not "
            "available for purchase");
        return false;
    }
    engine::Log::Info("Purchasing product asychronously:'" + product->id + "'");
    engine::Ref<TamselStoreAssistant> self(this);
    engine::Platform::purchases().Buy(
        product->id, [self, ticket](const std::string& productId, bool success) {
            TamselStoreAssistant* store = self.get();
            if (!store) return;
            if (success)
                store->ProcessPurchase({productId, ticket});
            else
                store->OnPurchaseFailed(productId,
                                        engine::Platform::purchases().lastFailureReason(), ticket);
        });
    return true;
}

TamselStoreAssistant::PurchaseProcessingResult TamselStoreAssistant::ProcessPurchase(
    const PurchaseEvent& event) {
    // The goods of the purchase this payment answers; without a ticket, the oldest
    // purchase of that product.
    auto it = std::find_if(iap_rewards.begin(), iap_rewards.end(), [&](const PendingReward& r) {
        // With tickets 1 and 2 waiting for the same product, ticket 2 takes the second entry,
        // while ticket 0 takes the first. The entry is used up, so a repeated confirmation of the
        // same ticket grants nothing.
        return event.ticket ? r.ticket == event.ticket : r.productId == event.productId;
    });
    if (it != iap_rewards.end()) {
        PendingReward reward = *it;
        iap_rewards.erase(it);
        Purchase(0, reward.goodId, reward.goodCount);
        // Paid goods are saved at once; while the device refuses the write the purchase
        // stays pending with the service, the player is told that progress cannot be
        // saved, and every later save point tries again.
        ProfileAssistant* profiles = ProfileAssistant::main.get();
        if (profiles && !profiles->SaveNow()) return PurchaseProcessingResult::Pending;
    }
    return PurchaseProcessingResult::Complete;
}

// Finds the entry by the same rule as ProcessPurchase. Removing it keeps a later confirmation
// without a ticket from being matched to the failed purchase.
void TamselStoreAssistant::OnPurchaseFailed(const std::string& productId, const std::string& reason,
                                            int ticket) {
    engine::Log::Info("Purchase failed: " + reason);
    auto it = std::find_if(iap_rewards.begin(), iap_rewards.end(), [&](const PendingReward& r) {
        return ticket ? r.ticket == ticket : r.productId == productId;
    });
    if (it != iap_rewards.end()) iap_rewards.erase(it);
}

// Two phrases per item: an item "seed" needs item_seed_description and item_seed_name. Money
// products add no keys.
std::vector<std::string> TamselStoreAssistant::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    for (const auto& item : items) {
        keys.push_back("item_" + item.id + "_description");
        keys.push_back("item_" + item.id + "_name");
    }
    return keys;
}
