// The local ads service that stands in for the phone ads service on the desktop.
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/time.h"

namespace engine {

void SandboxAds::LoadInterstitial(const AdRequest& request) {
    requests_.push_back({"interstitial", request});
    loading_ = true;
    loadStartedAt_ = Time::unscaledTime;
}

bool SandboxAds::IsInterstitialLoaded() {
    if (!loading_) return false;
    // A new scene run restarts the engine clock; loading then starts over from there.
    if (Time::unscaledTime < loadStartedAt_) loadStartedAt_ = Time::unscaledTime;
    return Time::unscaledTime - loadStartedAt_ >= loadSeconds_;
}

void SandboxAds::ShowInterstitial(std::function<void()> closed) {
    if (showing_ || !IsInterstitialLoaded()) return;
    loading_ = false;  // an ad is shown once; the next one needs a new request
    showing_ = true;
    closed_ = std::move(closed);
    if (onShowInterstitial)
        onShowInterstitial();
    else
        DismissInterstitial();
}

void SandboxAds::DismissInterstitial() {
    if (!showing_) return;
    showing_ = false;
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed();
}

void SandboxAds::ShowBanner(const AdRequest& request) {
    requests_.push_back({"banner", request});
    bannerVisible_ = true;
}

}  // namespace engine
