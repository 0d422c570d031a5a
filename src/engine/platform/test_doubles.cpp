/*
 * Implements the scripted clock, purchases and ads, and the guard that installs them for a test.
 * The purchase and ads doubles record requests and hold their callbacks until the test answers.
 * Stored callbacks are detached or copied before they run, so a callback can make the next
 * request.
 */
#include "engine/platform/test_doubles.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/time.h"

namespace engine {

// --- ScriptedClock -------------------------------------------------------------------------

namespace {
// Rounds to the nearest tick, so fractional offsets work: 5.5 hours is five and a half times
// TicksPerHour.
int64_t HoursToTicks(double hours) {
    return static_cast<int64_t>(std::llround(hours * static_cast<double>(DateTime::TicksPerHour)));
}
}  // namespace

ScriptedClock::ScriptedClock(DateTime utc, double offsetHours)
    : utc_(utc.ticks), offset_(HoursToTicks(offsetHours)) {}

// While following, time is utc_ plus the unscaled seconds since followFrom_. If the engine clock
// restarts below followFrom_, the difference is clamped to 0 and the clock holds at utc_ instead
// of running backwards.
int64_t ScriptedClock::Base() const {
    if (!follow_) return utc_;
    double elapsed = static_cast<double>(Time::unscaledTime) - static_cast<double>(followFrom_);
    return DateTime{utc_}.AddSeconds(std::max(elapsed, 0.0)).ticks;
}

DateTime ScriptedClock::UtcNow() {
    return {Base(), DateTimeKind::Utc};
}
DateTime ScriptedClock::Now() {
    return {Base() + offset_, DateTimeKind::Local};
}

void ScriptedClock::SetUtc(DateTime utc) {
    utc_ = utc.ticks;
    // Without a new starting point, seconds followed before the call would be added on top of the
    // time just set.
    followFrom_ = Time::unscaledTime;
}

void ScriptedClock::SetOffsetHours(double hours) {
    offset_ = HoursToTicks(hours);
}

// Moves only the base, so followed time still counts: 12:00:00 with 5 seconds followed reads
// 12:01:05 after Advance(60).
void ScriptedClock::Advance(double seconds) {
    utc_ = DateTime{utc_}.AddSeconds(seconds).ticks;
}

void ScriptedClock::FollowUnscaledTime(bool follow) {
    // Base() has to run before follow_ and followFrom_ change, so that the time followed so far is
    // kept in utc_ and the reading doesn't jump.
    utc_ = Base();
    follow_ = follow;
    followFrom_ = Time::unscaledTime;
}

// --- PurchasesDouble -----------------------------------------------------------------------

void PurchasesDouble::Initialize(const std::vector<std::string>& productIds,
                                 std::function<void(std::vector<ProductInfo>)> ready) {
    initializeCalls.push_back(productIds);
    ready_ = std::move(ready);
    if (answerAtOnce) AnswerInitialize();
}

bool PurchasesDouble::AnswerInitialize() {
    if (initializeCalls.empty() || !ready_) return false;
    std::vector<ProductInfo> products;
    for (const auto& id : initializeCalls.back()) {
        auto it = prices.find(id);
        bool available = std::find(unavailable.begin(), unavailable.end(), id) == unavailable.end();
        products.push_back({id, it == prices.end() ? "$0.99" : it->second, available});
    }
    auto ready = std::move(ready_);
    ready_ = nullptr;
    ready(std::move(products));
    return true;
}

void PurchasesDouble::Buy(const std::string& productId,
                          std::function<void(const std::string&, bool)> done) {
    buyCalls.push_back({productId, std::move(done)});
}

bool PurchasesDouble::AnswerBuy(bool success) {
    if (answered_ >= buyCalls.size()) return false;
    // answered_ indexes the oldest unanswered call. Answered entries stay in buyCalls for the test
    // to inspect.
    BuyCall& call = buyCalls[answered_++];
    if (!success) lastFailure_ = failureReason;
    auto done = call.done;  // the answer may start another purchase
    if (done) done(call.productId, success);
    return true;
}

// --- AdsDouble -----------------------------------------------------------------------------

void AdsDouble::LoadInterstitial(const AdRequest& request) {
    interstitialRequests.push_back(request);
    // Without loadAtOnce, a new request also drops an interstitial that was already loaded.
    loaded = loadAtOnce;
}

void AdsDouble::ShowInterstitial(std::function<void()> closed) {
    ++showCalls;
    if (!loaded || showing()) return;
    ++shownAds;
    loaded = false;
    // showing() tests closed_, so a missing callback is replaced by one that does nothing;
    // otherwise the ad would not count as showing.
    closed_ = closed ? std::move(closed) : [] {};
}

bool AdsDouble::CloseInterstitial() {
    if (!closed_) return false;
    auto closed = std::move(closed_);
    closed_ = nullptr;
    closed();
    return true;
}

void AdsDouble::ShowBanner(const AdRequest& request) {
    bannerRequests.push_back(request);
    bannerVisible = true;
}

void AdsDouble::HideBanner() {
    ++bannerHides;
    bannerVisible = false;
}

// --- TestPlatform --------------------------------------------------------------------------

namespace {
template <typename T>
T& InstallNew() {
    auto service = std::make_unique<T>();
    // The reference stays valid after the move because only the pointer changes owner, until that
    // slot is replaced.
    T& ref = *service;
    Platform::Install(std::move(service));
    return ref;
}
}  // namespace

TestPlatform::TestPlatform()
    : clock(InstallNew<ScriptedClock>()),
      device(InstallNew<DeviceDouble>()),
      purchases(InstallNew<PurchasesDouble>()),
      ads(InstallNew<AdsDouble>()) {}

TestPlatform::~TestPlatform() {
    Platform::InstallDesktop();
}

}  // namespace engine
