// The local store that stands in for the phone stores on the desktop.
#include <algorithm>

#include "engine/log.h"
#include "engine/platform/desktop.h"

namespace engine {

SandboxPurchases::SandboxPurchases(std::map<std::string, std::string> prices,
                                   std::string defaultPrice)
    : prices_(std::move(prices)), defaultPrice_(std::move(defaultPrice)) {}

// The table is read at the time of the call, so prices set after Initialize apply to the next Buy
// even though the game was offered the earlier ones.
std::string SandboxPurchases::PriceOf(const std::string& id) const {
    auto it = prices_.find(id);
    return it == prices_.end() ? defaultPrice_ : it->second;
}

void SandboxPurchases::Initialize(const std::vector<std::string>& productIds,
                                  std::function<void(std::vector<ProductInfo>)> ready) {
    // A repeated Initialize replaces the product list instead of adding to it, and leaves a
    // waiting purchase alone. Duplicate ids are offered once: a, b, a gives two products.
    products_.clear();
    std::vector<ProductInfo> offered;
    for (const auto& id : productIds) {
        if (std::find(products_.begin(), products_.end(), id) != products_.end()) continue;
        products_.push_back(id);
        offered.push_back({id, PriceOf(id), true});
    }
    initialized_ = true;
    if (ready) ready(std::move(offered));
}

void SandboxPurchases::Buy(const std::string& productId,
                           std::function<void(const std::string&, bool)> done) {
    // The reason is stored before done runs, so the callback can already read it through
    // lastFailureReason.
    auto fail = [&](const char* reason) {
        lastFailure_ = reason;
        if (done) done(productId, false);
    };
    if (!initialized_) return fail("PurchasingUnavailable");
    if (std::find(products_.begin(), products_.end(), productId) == products_.end())
        return fail("ProductUnavailable");
    if (pending_) return fail("ExistingPurchasePending");
    // The pending state is complete before the hook runs, so the hook may call ConfirmPending
    // directly.
    pending_ = productId;
    pendingDone_ = std::move(done);
    Log::Info("sandbox store: waiting for the player to confirm " + productId + " at " +
              PriceOf(productId));
    if (onPurchaseRequested) onPurchaseRequested(productId, PriceOf(productId));
}

std::optional<std::string> SandboxPurchases::pendingProduct() const {
    return pending_;
}

bool SandboxPurchases::ConfirmPending(bool accepted) {
    if (!pending_) return false;
    // The purchase is taken out and cleared before done runs, so the callback can Buy again
    // without hitting ExistingPurchasePending.
    std::string id = *pending_;
    auto done = std::move(pendingDone_);
    pending_.reset();
    pendingDone_ = nullptr;
    if (!accepted) lastFailure_ = "UserCancelled";
    if (done) done(id, accepted);
    return true;
}

}  // namespace engine
