// The desktop's local store asks the player to confirm a money purchase: this dialog on
// the store page shows what is bought at which price, and its buttons give the answer.
// Leaving the store with the question open cancels the purchase. On a phone the store's
// own sheet asks instead and the dialog never shows.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class StorePurchaseDialog : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::Button> accept;
    engine::Ref<engine::Button> cancel;

    // Shows the question for a product at a price.
    void Ask(const std::string& productId, const std::string& price);
    // The player's answer: hides the dialog and tells the local store.
    void Answer(bool accepted);

    StorePurchaseDialog() = default;
    StorePurchaseDialog(const StorePurchaseDialog& o)
        : Component(o), dialog(o.dialog), message(o.message), accept(o.accept), cancel(o.cancel) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <typename V>
    void Fields(V& v) {
        v("dialog", dialog);
        v("message", message);
        v("accept", accept);
        v("cancel", cancel);
    }
    const char* typeName() const override { return "StorePurchaseDialog"; }
};
