/*
 * Listens to page changes and decides from them when the banner goes up or down and when a
 * full-screen ad is due, then asks AdsManager to act. With the sandbox service, the interstitial
 * comes back through onShowInterstitial as a panel, and closing that panel dismisses the ad at the
 * service. Awake makes these connections; OnDestroy removes the page listener and the sandbox
 * callback.
 */
#include "ui/ad_breaks.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/platform/desktop.h"
#include "engine/platform/services.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "progression/profile_assistant.h"
#include "session/session_state.h"
#include "ui/ads_manager.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(AdBreaks)

namespace {

bool ResultPage(const std::string& page) {
    return page == "YouWin" || page == "YouWinBestScore" || page == "YouLose";
}

engine::SandboxAds* Sandbox() {
    // Null when the installed ads service is not the sandbox, so callers test the result before
    // using it.
    return dynamic_cast<engine::SandboxAds*>(&engine::Platform::ads());
}

}  // namespace

void AdBreaks::Awake() {
    engine::Ref<AdBreaks> self(this);
    pageListener_ = UIAssistant::onShowPage.AddListener([self](const std::string& page) {
        if (self) self->OnPage(page);
    });
    if (engine::SandboxAds* sandbox = Sandbox())
        sandbox->onShowInterstitial = [self] {
            if (self) self->ShowSandboxAd();
        };
    if (sandboxPanel) {
        sandboxPanel->SetActive(false);
        if (engine::Transform* close = sandboxPanel->transform()->Find("Window/Close"))
            if (auto* button = close->gameObject()->GetComponent<engine::Button>())
                button->onClick.AddListener([self] {
                    if (self) self->CloseSandboxAd();
                });
    }
}

void AdBreaks::OnDestroy() {
    UIAssistant::onShowPage.RemoveListener(pageListener_);
    pageListener_ = 0;
    if (engine::SandboxAds* sandbox = Sandbox()) {
        sandbox->onShowInterstitial = nullptr;
        // With the callback gone this component can no longer answer for an ad still up, so it is
        // dismissed here.
        sandbox->DismissInterstitial();
    }
}

bool AdBreaks::BreakDue(const std::string& previousPage, const std::string& page) const {
    if (page != "Loading" || !ResultPage(previousPage)) return false;
    if (const SessionAssistant* session = SessionAssistant::main.get();
        session && session->isPlaying)
        return false;
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (!keeper || !keeper->local_profile || keeper->local_profile->current_level < fromLevel)
        return false;
    // A negative lastAdAt_ means no ad yet, so the first needs no wait. With a gap of 180, an ad
    // at 100 allows the next from 280 on.
    return lastAdAt_ < 0 || engine::Time::unscaledTime - lastAdAt_ >= minimumGap;
}

void AdBreaks::OnPage(const std::string& page) {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) return;
    const UIAssistant* ui = UIAssistant::main.get();
    const std::string previous = ui ? ui->previousPage : std::string();
    // The banner belongs to the map; a level and its pages have the screen to themselves.
    if (page == "LevelList" && !bannerUp_) {
        // bannerUp_ keeps a return to the map from requesting a second banner; pages other than
        // these two leave the banner as it is.
        ads->RequestBanner();
        bannerUp_ = true;
    } else if (page == "Field" && bannerUp_) {
        ads->HideBanner();
        bannerUp_ = false;
    }
    if (!BreakDue(previous, page)) return;
    // Set only after BreakDue has passed, since that test measures the gap from the earlier value.
    lastAdAt_ = engine::Time::unscaledTime;
    ads->ShowInterstitial();
}

void AdBreaks::ShowSandboxAd() {
    if (sandboxPanel) {
        sandboxPanel->SetActive(true);
    } else if (engine::SandboxAds* sandbox = Sandbox()) {
        sandbox->DismissInterstitial();  // nothing to show it on
    }
}

void AdBreaks::CloseSandboxAd() {
    if (sandboxPanel) sandboxPanel->SetActive(false);
    if (engine::SandboxAds* sandbox = Sandbox()) sandbox->DismissInterstitial();
}
