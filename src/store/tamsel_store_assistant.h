// The store: the catalogue of goods and money products, purchases of goods for seeds, and
// the talk with the platform's purchase service (its products, their local prices, and
// the goods a confirmed payment grants). One instance lives with the managers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/platform/services.h"
#include "engine/scene_state.h"
#include "store/store_catalogue.h"
#include "ui/i_need_localization.h"

class TamselStoreAssistant : public engine::Component, public INeedLocalization {
  public:
    // What the purchase service reported when it became ready: the products it sells.
    struct StoreController {
        engine::IPurchases* service = nullptr;  // the service that answered
        std::vector<engine::ProductInfo> products;
        // The product with that id, or null when the service does not know it.
        const engine::ProductInfo* WithID(const std::string& id) const;
    };

    // A confirmed payment as the service reports it.
    struct PurchaseEvent {
        std::string productId;
        int ticket = 0;  // which started purchase it answers
    };
    enum class PurchaseProcessingResult { Complete, Pending };

    // Goods waiting for the service's answer to one started money purchase.
    struct PendingReward {
        int ticket = 0;
        std::string productId;
        std::string goodId;
        int32_t goodCount = 0;
    };

    static thread_local engine::SceneLocal<engine::Ref<TamselStoreAssistant>> main;
    // Known from the service's answer on, for the rest of the run.
    static thread_local engine::SceneLocal<std::shared_ptr<StoreController>> store_controller;

    // Authored on the component, or else read from project.json ("store").
    std::vector<ItemInfo> items;
    std::vector<IAP> iaps;

    std::map<std::string, std::string> marketItemPrices;  // product id -> local price text
    // Every money purchase started and not yet answered, oldest first. Each confirmed
    // payment grants the goods of its own purchase, once; a failed or cancelled one
    // grants nothing.
    std::vector<PendingReward> iap_rewards;

    const ItemInfo* GetItemByID(const std::string& id) const;
    const IAP* GetIAPByID(const std::string& id) const;

    // Buys goods for seeds. With too few seeds the page "Store" opens and nothing changes.
    // True when the goods were bought.
    bool Purchase(int32_t seedsCount, const std::string& goodId, int32_t goodCount);
    // Buys goods for money: the goods arrive when the service confirms the payment.
    void PurchaseIAP(const std::string& id, const std::string& goodId, int32_t goodCount);
    // Asks the service to sell the product; false when it cannot be asked.
    bool BuyProductID(const std::string& id, int ticket = 0);

    void InitializePurchasing();
    bool IsInitialized() const;
    void UpdatePrices();

    // The purchase service's answers.
    void OnInitialized(std::shared_ptr<StoreController> controller);
    void OnInitializeFailed(const std::string& reason);
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& event);
    void OnPurchaseFailed(const std::string& productId, const std::string& reason, int ticket = 0);

    std::vector<std::string> RequriedLocalizationKeys() const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    TamselStoreAssistant() = default;
    TamselStoreAssistant(const TamselStoreAssistant& o)
        : Component(o), items(o.items), iaps(o.iaps) {}

    template <typename V>
    void Fields(V& v) {
        v("items", items);
        v("iaps", iaps);
    }
    const char* typeName() const override { return "TamselStoreAssistant"; }

  private:
    int nextTicket_ = 0;
};
