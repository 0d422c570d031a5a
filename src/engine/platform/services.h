// The platform services the game reaches: device, clock, in-app purchases and ads. Each is
// an interface with a desktop implementation and a scriptable test double; the app installs
// one set at start-up and game code reaches them through Platform.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/date_time.h"

namespace engine {

class IDevice {
  public:
    virtual ~IDevice() = default;
    // English name of the system language from the locale ("English", "Russian" ...).
    virtual std::string SystemLanguage() = 0;
    // "Desktop", or a store platform name on phones.
    virtual std::string PlatformName() = 0;
    virtual std::string PackageIdentifier() = 0;
    // Opens an address in the browser; started directly, never through a shell.
    virtual void OpenURL(const std::string& url) = 0;
    // Asks the application to end; the main loop reads quitRequested() and stops.
    virtual void Quit() = 0;
    virtual bool quitRequested() const { return false; }
    virtual void SetScreenSleep(bool allowed) = 0;
    virtual bool screenSleepAllowed() const { return true; }
    // Whether the game keeps running while its window is in the background.
    virtual void SetRunInBackground(bool /*run*/) {}
    virtual bool runInBackground() const { return false; }
};

class IClock {
  public:
    virtual ~IClock() = default;
    virtual DateTime Now() = 0;     // local time, kind Local
    virtual DateTime UtcNow() = 0;  // kind Utc
    // The local zone's offset from UTC in ticks at a UTC moment. The default is the
    // system's time zone; test clocks answer with their own.
    virtual int64_t UtcOffsetAtUtc(int64_t utcTicks);
    // The offset in force at a local wall-clock time (for turning it into UTC). In a
    // daylight-saving gap or overlap either offset may be taken.
    virtual int64_t UtcOffsetAtLocal(int64_t localTicks);
};

struct ProductInfo {
    std::string id;
    std::string localizedPrice;  // "$0.99"
    bool availableToPurchase = true;
};

class IPurchases {
  public:
    virtual ~IPurchases() = default;
    // Registers the products and calls `ready` with what the store offers.
    virtual void Initialize(const std::vector<std::string>& productIds,
                            std::function<void(std::vector<ProductInfo>)> ready) = 0;
    // Asks to buy; `done(productId, success)` follows on the main thread.
    virtual void Buy(const std::string& productId,
                     std::function<void(const std::string&, bool)> done) = 0;
    // Why the last purchase failed, named like the stores name it ("UserCancelled",
    // "ProductUnavailable", "ExistingPurchasePending", "PurchasingUnavailable", "Unknown").
    virtual std::string lastFailureReason() const { return "Unknown"; }
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    std::vector<std::string> testDevices{};
    int gender = 0;  // 0 unknown, 1 male, 2 female
    DateTime birthday{};
    bool childDirected = false;
};

class IAds {
  public:
    virtual ~IAds() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual void LoadInterstitial(const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial(std::function<void()> closed) = 0;
    virtual void ShowBanner(const AdRequest& request) = 0;
    virtual void HideBanner() = 0;
};

// The installed services. Each thread has its own set (simulate plays levels on several
// threads); until something is installed the desktop implementations serve.
class Platform {
  public:
    static IDevice& device();
    static IClock& clock();
    static IPurchases& purchases();
    static IAds& ads();

    // Replace one service (tests install their doubles this way).
    static void Install(std::unique_ptr<IDevice> device);
    static void Install(std::unique_ptr<IClock> clock);
    static void Install(std::unique_ptr<IPurchases> purchases);
    static void Install(std::unique_ptr<IAds> ads);
    // Back to the desktop implementations.
    static void InstallDesktop();
};

}  // namespace engine
