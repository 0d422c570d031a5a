/*
 * Puts the desktop store's purchase question on screen and carries the answer back. Enabling the
 * component installs a callback in the sandbox purchase service; a request then runs Ask, which
 * fills in the message and shows the dialog, and a button click runs Answer, which hides it and
 * passes the choice on. With another purchase service the cast in Sandbox gives null and no
 * callback is installed.
 */
#include "store/store_purchase_dialog.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/platform/desktop.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "store/tamsel_store_purchaser_iap.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(StorePurchaseDialog)

namespace {

engine::SandboxPurchases* Sandbox() {
    return dynamic_cast<engine::SandboxPurchases*>(&engine::Platform::purchases());
}

// Searching resumes after the inserted value, so a value that contains the token is not expanded
// again and the loop ends. The token must not be empty.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

}  // namespace

void StorePurchaseDialog::Awake() {
    // The listeners hold a Ref, so a click after this component is gone does nothing.
    engine::Ref<StorePurchaseDialog> self(this);
    if (accept)
        accept->onClick.AddListener([self] {
            if (self) self->Answer(true);
        });
    if (cancel)
        cancel->onClick.AddListener([self] {
            if (self) self->Answer(false);
        });
}

void StorePurchaseDialog::OnEnable() {
    if (dialog) dialog->SetActive(false);
    engine::SandboxPurchases* sandbox = Sandbox();
    if (!sandbox) return;
    engine::Ref<StorePurchaseDialog> self(this);
    sandbox->onPurchaseRequested = [self](const std::string& productId, const std::string& price) {
        if (self) self->Ask(productId, price);
    };
}

void StorePurchaseDialog::OnDisable() {
    engine::SandboxPurchases* sandbox = Sandbox();
    if (!sandbox) return;
    // The callback is removed before the pending purchase is refused, so a new request cannot
    // reopen the dialog of a page being left.
    sandbox->onPurchaseRequested = nullptr;
    if (dialog) dialog->SetActive(false);
    sandbox->ConfirmPending(false);
}

void StorePurchaseDialog::Ask(const std::string& productId, const std::string& price) {
    // What the product brings, from the offer on this page that sells it.
    std::string goods = productId;
    for (auto* offer : gameObject()->GetComponentsInChildren<TamselStorePurchaserIAP>(true)) {
        if (offer->sku != productId) continue;
        // An offer of 100 "seed" gives "100 " plus the phrase "item_seed_name"; when no offer
        // matches, the bare product id stands in.
        goods = std::to_string(offer->goodCount) + " " +
                LocalizationAssistant::Phrase("item_" + offer->goodId + "_name");
        break;
    }
    if (message) {
        std::string text = LocalizationAssistant::Phrase("store_confirm");
        ReplaceAll(text, "{0}", goods);
        ReplaceAll(text, "{1}", price);
        message->text = text;
    }
    if (dialog) dialog->SetActive(true);
}

void StorePurchaseDialog::Answer(bool accepted) {
    if (dialog) dialog->SetActive(false);
    if (engine::SandboxPurchases* sandbox = Sandbox()) sandbox->ConfirmPending(accepted);
}
