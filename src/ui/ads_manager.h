// The one ads manager: talks to the ads service for the whole game. It keeps at most one
// interstitial and one banner, replacing each on every request, and sends the player's
// consent answer with every request.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/platform/services.h"
#include "engine/scene_state.h"

class AdsManager : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<AdsManager>> instance;

    // Authored: the app's and the ad units' ids at the ads service. Only the Android ids
    // are used.
    std::string androidAppId;
    std::string androidBannerId;
    std::string androidInterstitialId;
    std::string iosAppId;
    std::string iosBannerId;
    std::string iosInterstitialId;

    // The current banner and interstitial (their ad units), none at first.
    std::string bannerView;
    std::string interstitial;

    // The message printed when an interstitial is asked for before one has loaded.
    static constexpr const char* kNotReady = "Interstitial is not ready yet";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RequestInterstitial();
    void RequestBanner();
    // Shows the loaded interstitial (or says it is not ready) and starts loading the next.
    void ShowInterstitial();
    void HideBanner();
    engine::AdRequest CreateAdRequest() const;

    template <typename V>
    void Fields(V& v) {
        v("androidAppId", androidAppId);
        v("androidBannerId", androidBannerId);
        v("androidInterstitialId", androidInterstitialId);
        v("iosAppId", iosAppId);
        v("iosBannerId", iosBannerId);
        v("iosInterstitialId", iosInterstitialId);
    }
    const char* typeName() const override { return "AdsManager"; }
};

// Forwards to the ads manager, for buttons and clip events.
class ShowingAds : public engine::Component {
  public:
    void RequestBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void HideBanner();

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "ShowingAds"; }
};

class Adssh : public engine::Component {
  public:
    void ShowAdss();

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "Adssh"; }
};
