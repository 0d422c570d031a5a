/*
 * Keeps one set of services per thread and hands out references to them. An empty slot is filled
 * with its desktop implementation on first use, and that object stays until Install or
 * InstallDesktop replaces it.
 */
#include "engine/platform/services.h"

#include "engine/platform/desktop.h"

namespace engine {

namespace {
struct Services {
    std::unique_ptr<IDevice> device;
    std::unique_ptr<IClock> clock;
    std::unique_ptr<IPurchases> purchases;
    std::unique_ptr<IAds> ads;
};
thread_local Services g_services;

template <typename T, typename Desktop>
T& Slot(std::unique_ptr<T>& slot) {
    // Installing a null pointer just empties the slot, so the next access builds the desktop
    // service here.
    if (!slot) slot = std::make_unique<Desktop>();
    return *slot;
}
}  // namespace

IDevice& Platform::device() {
    return Slot<IDevice, DesktopDevice>(g_services.device);
}
IClock& Platform::clock() {
    return Slot<IClock, DesktopClock>(g_services.clock);
}
IPurchases& Platform::purchases() {
    return Slot<IPurchases, SandboxPurchases>(g_services.purchases);
}
IAds& Platform::ads() {
    return Slot<IAds, SandboxAds>(g_services.ads);
}

void Platform::Install(std::unique_ptr<IDevice> device) {
    g_services.device = std::move(device);
}
void Platform::Install(std::unique_ptr<IClock> clock) {
    g_services.clock = std::move(clock);
}
void Platform::Install(std::unique_ptr<IPurchases> purchases) {
    g_services.purchases = std::move(purchases);
}
void Platform::Install(std::unique_ptr<IAds> ads) {
    g_services.ads = std::move(ads);
}

// Destroys the four current services, so references obtained earlier must not be used afterwards.
void Platform::InstallDesktop() {
    g_services = Services{};
}

}  // namespace engine
