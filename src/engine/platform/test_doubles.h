// Scriptable stand-ins for the platform services, for tests and headless runs: a clock that
// is set and advanced by hand, a device that records what it was asked, and purchase and
// ads services that record every call and answer only when told to.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

// Local time is UTC plus a fixed offset. Optionally follows the engine's unscaled time, so a
// test that steps frames also moves the clock.
class ScriptedClock : public IClock {
  public:
    explicit ScriptedClock(DateTime utc = DateTime::FromCalendar(2026, 6, 15, 12, 0, 0,
                                                                 DateTimeKind::Utc),
                           double offsetHours = 0);

    DateTime Now() override;
    DateTime UtcNow() override;
    int64_t UtcOffsetAtUtc(int64_t) override { return offset_; }
    int64_t UtcOffsetAtLocal(int64_t) override { return offset_; }

    void SetUtc(DateTime utc);
    // Sets the clock so that the local time reads `local`.
    void SetLocal(DateTime local) { SetUtc({local.ticks - offset_, DateTimeKind::Utc}); }
    void SetOffsetHours(double hours);
    void Advance(double seconds);
    // From now on the clock also moves with Time::unscaledTime.
    void FollowUnscaledTime(bool follow);

  private:
    int64_t Base() const;

    int64_t utc_;
    int64_t offset_;
    bool follow_ = false;
    float followFrom_ = 0;
};

class DeviceDouble : public IDevice {
  public:
    std::string language = "English";
    std::string platformName = "Desktop";
    std::string packageIdentifier = "dewdrop.meadow";
    std::vector<std::string> openedURLs;
    bool quit = false;
    bool screenSleep = true;
    bool background = false;

    std::string SystemLanguage() override { return language; }
    std::string PlatformName() override { return platformName; }
    std::string PackageIdentifier() override { return packageIdentifier; }
    void OpenURL(const std::string& url) override { openedURLs.push_back(url); }
    void Quit() override { quit = true; }
    bool quitRequested() const override { return quit; }
    void SetScreenSleep(bool allowed) override { screenSleep = allowed; }
    bool screenSleepAllowed() const override { return screenSleep; }
    void SetRunInBackground(bool run) override { background = run; }
    bool runInBackground() const override { return background; }
};

class PurchasesDouble : public IPurchases {
  public:
    struct BuyCall {
        std::string productId;
        std::function<void(const std::string&, bool)> done;
    };

    // Prices the answer to Initialize offers; a registered product missing here is offered
    // at "$0.99". `unavailable` products are offered but not for sale.
    std::map<std::string, std::string> prices;
    std::vector<std::string> unavailable;
    // Answer Initialize before it returns, instead of on AnswerInitialize().
    bool answerAtOnce = false;
    std::string failureReason = "UserCancelled";

    std::vector<std::vector<std::string>> initializeCalls;
    std::vector<BuyCall> buyCalls;  // every Buy, answered or not

    void Initialize(const std::vector<std::string>& productIds,
                    std::function<void(std::vector<ProductInfo>)> ready) override;
    void Buy(const std::string& productId,
             std::function<void(const std::string&, bool)> done) override;
    std::string lastFailureReason() const override { return lastFailure_; }

    // Answers the last Initialize with the products of `prices`; false when none was asked.
    bool AnswerInitialize();
    // Answers the oldest unanswered Buy; false when none waits.
    bool AnswerBuy(bool success);
    size_t unansweredBuys() const { return buyCalls.size() - answered_; }

  private:
    std::function<void(std::vector<ProductInfo>)> ready_;
    size_t answered_ = 0;
    std::string lastFailure_ = "Unknown";
};

class AdsDouble : public IAds {
  public:
    std::vector<std::string> initializeCalls;  // app ids
    std::vector<AdRequest> interstitialRequests;
    std::vector<AdRequest> bannerRequests;
    int showCalls = 0;  // every ShowInterstitial
    int shownAds = 0;   // those that found an ad loaded
    int bannerHides = 0;
    bool loaded = false;  // set by FinishLoading, or at once with loadAtOnce
    bool loadAtOnce = false;
    bool bannerVisible = false;

    void Initialize(const std::string& appId) override { initializeCalls.push_back(appId); }
    void LoadInterstitial(const AdRequest& request) override;
    bool IsInterstitialLoaded() override { return loaded; }
    void ShowInterstitial(std::function<void()> closed) override;
    void ShowBanner(const AdRequest& request) override;
    void HideBanner() override;

    // The requested interstitial has arrived.
    void FinishLoading() { loaded = !interstitialRequests.empty(); }
    // The player closes the ad on screen; false when none is showing.
    bool CloseInterstitial();
    bool showing() const { return static_cast<bool>(closed_); }

  private:
    std::function<void()> closed_;
};

// Installs a fresh set of doubles on this thread for as long as it lives, then puts the
// desktop services back.
class TestPlatform {
  public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    ScriptedClock& clock;
    DeviceDouble& device;
    PurchasesDouble& purchases;
    AdsDouble& ads;
};

}  // namespace engine
