// The desktop implementations of the platform services: the device and the clock of the
// machine the game runs on, and local sandboxes standing in for the phone stores' purchase
// and ads services, whose answers the game's own interface gives (a confirmation dialog, a
// labelled placeholder ad).
#pragma once

#include <sys/types.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {

// The English language name ("Russian") of a POSIX locale name ("ru_RU.UTF-8"); "English"
// for "C", "POSIX", an empty or an unknown locale.
std::string LanguageFromLocale(const std::string& locale);
// The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG.
std::string LocaleFromEnvironment();
// Only web and mail addresses are opened: http, https or mailto, no spaces or control
// characters.
bool IsOpenableURL(const std::string& url);

class DesktopDevice : public IDevice {
  public:
    // `opener` is the program started with the address as its one argument.
    explicit DesktopDevice(std::string opener = "xdg-open");
    ~DesktopDevice() override;

    std::string SystemLanguage() override;
    std::string PlatformName() override { return "Desktop"; }
    std::string PackageIdentifier() override { return "dewdrop.meadow"; }
    void OpenURL(const std::string& url) override { Open(url); }
    void Quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void SetScreenSleep(bool allowed) override { screenSleep_ = allowed; }
    bool screenSleepAllowed() const override { return screenSleep_; }
    void SetRunInBackground(bool run) override { runInBackground_ = run; }
    bool runInBackground() const override { return runInBackground_; }

    // Starts the opener for an accepted address; false (and a log line) otherwise.
    bool Open(const std::string& url);
    // Waits for every opener started so far to finish (tests; the game never blocks).
    void WaitForOpeners();

  private:
    void ReapOpeners();

    std::string opener_;
    std::vector<pid_t> openers_;
    bool quit_ = false;
    bool screenSleep_ = true;
    bool runInBackground_ = false;
};

// The machine's clock in its own time zone.
class DesktopClock : public IClock {
  public:
    DesktopClock();
    DateTime Now() override;
    DateTime UtcNow() override;
};

// A local store: every product the game registers is offered at the price of the table
// (or the default price), and a purchase waits until the game's interface has asked the
// player and called ConfirmPending. Nothing is ever charged.
class SandboxPurchases : public IPurchases {
  public:
    explicit SandboxPurchases(std::map<std::string, std::string> prices = {},
                              std::string defaultPrice = "$0.99");

    // Answers `ready` at once, before returning.
    void Initialize(const std::vector<std::string>& productIds,
                    std::function<void(std::vector<ProductInfo>)> ready) override;
    // Fails at once (done(id, false)) before Initialize, for an unknown product or while
    // another purchase waits; otherwise the purchase waits for ConfirmPending.
    void Buy(const std::string& productId,
             std::function<void(const std::string&, bool)> done) override;
    std::string lastFailureReason() const override { return lastFailure_; }

    void SetPrices(std::map<std::string, std::string> prices) { prices_ = std::move(prices); }
    // Called when a purchase starts waiting, with the product and its price: the interface
    // shows its confirmation dialog from here.
    std::function<void(const std::string& productId, const std::string& price)> onPurchaseRequested;
    // The product waiting for the player's answer, if any.
    std::optional<std::string> pendingProduct() const;
    // The player's answer; false when nothing was waiting.
    bool ConfirmPending(bool accepted);

  private:
    std::string PriceOf(const std::string& id) const;

    std::map<std::string, std::string> prices_;
    std::string defaultPrice_;
    std::vector<std::string> products_;
    bool initialized_ = false;
    std::optional<std::string> pending_;
    std::function<void(const std::string&, bool)> pendingDone_;
    std::string lastFailure_ = "Unknown";
};

// A local ads service: requests are recorded, an interstitial "loads" for a while of real
// time, and showing it asks the interface to put up a labelled placeholder, which calls
// DismissInterstitial when the player closes it.
class SandboxAds : public IAds {
  public:
    struct Record {
        std::string what;  // "interstitial" or "banner"
        AdRequest request;
    };

    explicit SandboxAds(float loadSeconds = 1.0f) : loadSeconds_(loadSeconds) {}

    void Initialize(const std::string& appId) override { appId_ = appId; }
    void LoadInterstitial(const AdRequest& request) override;
    bool IsInterstitialLoaded() override;
    // Shows a loaded interstitial (nothing when none is loaded). Without an
    // onShowInterstitial hook there is nothing to show it on, and it closes at once.
    void ShowInterstitial(std::function<void()> closed) override;
    void ShowBanner(const AdRequest& request) override;
    void HideBanner() override { bannerVisible_ = false; }

    std::function<void()> onShowInterstitial;
    void DismissInterstitial();

    const std::string& appId() const { return appId_; }
    const std::vector<Record>& requests() const { return requests_; }
    bool interstitialShowing() const { return showing_; }
    bool bannerVisible() const { return bannerVisible_; }

  private:
    float loadSeconds_;
    std::string appId_;
    std::vector<Record> requests_;
    bool loading_ = false;
    float loadStartedAt_ = 0;
    bool showing_ = false;
    std::function<void()> closed_;
    bool bannerVisible_ = false;
};

}  // namespace engine
