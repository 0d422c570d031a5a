#include "ui/ads_manager.h"

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/platform/date_time.h"
#include "engine/preferences.h"

DEWDROP_COMPONENT(AdsManager)
DEWDROP_COMPONENT(ShowingAds)
DEWDROP_COMPONENT(Adssh)

using engine::Platform;

thread_local engine::SceneLocal<engine::Ref<AdsManager>> AdsManager::instance;

namespace {
// The devices whose requests the ads service answers with test ads: the simulator and one
// test phone.
constexpr const char* kSimulatorDevice = "SIMULATOR";
constexpr const char* kTestDevice = "5d3e8a41c07f92b6e14a0c3d98f2b7a6";
}  // namespace

void AdsManager::Awake() {
    instance = this;
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void AdsManager::Start() {
    // The pause-on-background option only exists on phones; the desktop service has none.
    Platform::ads().Initialize(androidAppId);
    RequestInterstitial();
}

engine::AdRequest AdsManager::CreateAdRequest() const {
    engine::AdRequest request;
    request.testDevices = {kSimulatorDevice, kTestDevice};
    request.keywords = {"game"};
    request.gender = 1;
    request.birthday = engine::DateTime::FromCalendar(1985, 1, 1);
    request.childDirected = false;
    request.extras["color_bg"] = "9B30FF";
    request.extras["npa"] = std::to_string(engine::Preferences::GetInt("GDPRConsent", 0));
    return request;
}

void AdsManager::RequestInterstitial() {
    // The service holds one interstitial: loading a new one replaces the old.
    interstitial = androidInterstitialId;
    Platform::ads().LoadInterstitial(CreateAdRequest());
}

void AdsManager::RequestBanner() {
    // A standard banner at the top of the screen, replacing the one before.
    bannerView = androidBannerId;
    Platform::ads().ShowBanner(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
    if (Platform::ads().IsInterstitialLoaded())
        Platform::ads().ShowInterstitial(nullptr);
    else
        engine::Log::Info(kNotReady);
    // The next call finds one loading.
    RequestInterstitial();
}

void AdsManager::HideBanner() {
    Platform::ads().HideBanner();
}

namespace {
template <typename F>
void WithManager(F action) {
    if (AdsManager* ads = AdsManager::instance.get()) action(*ads);
}
}  // namespace

void ShowingAds::RequestBanner() {
    WithManager([](AdsManager& a) { a.RequestBanner(); });
}
void ShowingAds::RequestInterstitial() {
    WithManager([](AdsManager& a) { a.RequestInterstitial(); });
}
void ShowingAds::ShowInterstitial() {
    WithManager([](AdsManager& a) { a.ShowInterstitial(); });
}
void ShowingAds::HideBanner() {
    WithManager([](AdsManager& a) { a.HideBanner(); });
}
void Adssh::ShowAdss() {
    WithManager([](AdsManager& a) { a.ShowInterstitial(); });
}
