// An offer of the store priced in money: a pack of seeds at the price the purchase service
// asks in the player's currency ("N/A" until the service has answered). The goods arrive
// when the service confirms the payment.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

class TamselStorePurchaserIAP : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Button> purchaseButton;
    std::string sku;  // the catalogue id of the money product
    std::string goodId = "seed";
    int32_t goodCount = 0;

    // Shows the product's local price, or "N/A" while it is not known.
    void Refresh();
    void Purchase();

    TamselStorePurchaserIAP() = default;
    TamselStorePurchaserIAP(const TamselStorePurchaserIAP& o)
        : Component(o),
          price(o.price),
          purchaseButton(o.purchaseButton),
          sku(o.sku),
          goodId(o.goodId),
          goodCount(o.goodCount) {}

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

    // An offer sells something the catalogue knows, in a count above 0.
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;

    template <typename V>
    void Fields(V& v) {
        v("price", price);
        v("purchaseButton", purchaseButton);
        v("sku", sku);
        v("goodId", goodId);
        v("goodCount", goodCount);
    }
    const char* typeName() const override { return "TamselStorePurchaserIAP"; }

  private:
    int ticket_ = 0;
};
