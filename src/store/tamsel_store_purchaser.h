// An offer of the store priced in seeds: "3 spoons for 40". Its button buys the goods; it
// hides while the player cannot pay on the store page (where the seed packs are on offer
// instead, and `lackingNote` tells the price and how many seeds are missing), and
// elsewhere leads to the store.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"

namespace engine {
class Text;
class Button;
class GameObject;
}  // namespace engine

class TamselStorePurchaser : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Button> purchaseButton;
    int32_t seedsCount = 0;
    std::string goodId;
    int32_t goodCount = 1;
    // Shown in the button's place while it is hidden for want of seeds (may be empty).
    engine::Ref<engine::GameObject> lackingNote;

    // Redraws the price and shows or hides the button for the seeds the player has.
    void Refresh();
    // Buys the goods; with too few seeds this opens the store page.
    void Purchase();
    // The note for an offer the player cannot pay: "Costs 90" over "Need 40 more".
    static std::string ShortfallText(int32_t seedsCount, int32_t seeds);

    TamselStorePurchaser() = default;
    TamselStorePurchaser(const TamselStorePurchaser& o)
        : Component(o),
          price(o.price),
          purchaseButton(o.purchaseButton),
          seedsCount(o.seedsCount),
          goodId(o.goodId),
          goodCount(o.goodCount),
          lackingNote(o.lackingNote) {}

    void OnEnable() override { Refresh(); }
    void Start() override;
    void OnDestroy() override;

    // An offer sells something the catalogue knows, in a count above 0.
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;

    template <typename V>
    void Fields(V& v) {
        v("price", price);
        v("purchaseButton", purchaseButton);
        v("seedsCount", seedsCount);
        v("goodId", goodId);
        v("goodCount", goodCount);
        v("lackingNote", lackingNote);
    }
    const char* typeName() const override { return "TamselStorePurchaser"; }

  private:
    void ShowShortfall(int32_t seeds);
    int ticket_ = 0;
};
