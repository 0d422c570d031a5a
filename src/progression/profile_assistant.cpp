#include "progression/profile_assistant.h"

#include "engine/component_registry.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "level/project_parameters.h"
#include "progression/item_counter.h"
#include "progression/user_profile_utils.h"

using engine::NextFrame;
using engine::Routine;

DEWDROP_COMPONENT(ProfileAssistant)

thread_local engine::SceneLocal<engine::Ref<ProfileAssistant>> ProfileAssistant::main;
thread_local engine::SceneLocal<ProfileAssistant::Links> ProfileAssistant::links;

namespace {
// The project's tuning values, or their defaults in a scene without them.
const ProjectParametersData& Parameters() {
    static const ProjectParametersData defaults;
    return ProjectParameters::main ? *ProjectParameters::main : defaults;
}
}  // namespace

void ProfileAssistant::Awake() {
    main = this;
    if (links.addDebugAction) {
        engine::Ref<ProfileAssistant> self = this;
        links.addDebugAction("Clear Data", [self] {
            if (self) self->ClearData();
        });
        links.addDebugAction("Unlock all levels", [self] {
            if (self) self->UnlockAllLevels();
        });
    }
}

void ProfileAssistant::Start() {
    local_profile = UserProfileUtils::ReadProfileFromDevice();
    // Counters that showed "0" while no profile was loaded catch up now.
    ItemCounter::RefreshAll();
    StartRoutine(LifeSystemRoutine());
    if (engine::Preferences::GetInt(UserProfileUtils::firstPassKey, 0) != 1)
        StartRoutine(FirstPass());
}

void ProfileAssistant::Update() {
    if (!links.debugLog || !local_profile) return;
    for (const auto& [id, count] : local_profile->inventory)
        links.debugLog(id, "Items", std::to_string(count));
}

void ProfileAssistant::TryToSaveProfile(const std::string& /*page*/) {
    if (local_profile) UserProfileUtils::WriteProfileOnDevice(*local_profile);
}

void ProfileAssistant::SaveUserInventory() {
    StartRoutine(SaveUserInventoryRoutine());
}

Routine ProfileAssistant::SaveUserInventoryRoutine() {
    co_await NextFrame();
    if (local_profile) UserProfileUtils::WriteProfileOnDevice(*local_profile);
}

// One life per refill period while the player has fewer than the cap. Periods that passed
// while the game was closed are caught up at once, each moving the due time on by exactly
// one period; at the cap the due time keeps one period ahead of the clock, so a life spent
// later comes back one full period after it was spent. Waits on real time: lives follow
// the wall clock, also while a page has paused the game.
Routine ProfileAssistant::LifeSystemRoutine() {
    while (!local_profile)
        co_await NextFrame();
    const double period = Parameters().refilling_time;
    while (true) {
        UserProfile& profile = *local_profile;  // taken afresh: the developer actions replace it
        const int cap = Parameters().lifes_limit;
        const engine::DateTime now = engine::Platform::clock().Now();
        if (profile["life"] < cap && profile.next_life_time <= now) {
            ++profile["life"];
            profile.next_life_time = profile.next_life_time.AddMinutes(period);
            profile.next_life_time.kind = engine::DateTimeKind::Local;
            ItemCounter::RefreshAll();
            continue;
        }
        if (profile["life"] >= cap) profile.next_life_time = now.AddMinutes(period);
        co_await engine::RealSeconds(1);
    }
}

// Until the first level is won, every start grants the authored starting items and a full
// set of lives, and (with menu skipping) drops the player straight into level 1.
Routine ProfileAssistant::FirstPass() {
    while (links.panelsAnimating && links.panelsAnimating())
        co_await NextFrame();
    co_await NextFrame();
    UserProfile& profile = *local_profile;
    for (const auto& [id, count] :
         UserProfileUtils::ParseInventory(firstStartInventory, "firstStartInventory"))
        profile[id] = count;
    profile["life"] = Parameters().lifes_limit;
    ItemCounter::RefreshAll();
    if (firstStartMenuSkiping && links.startFirstLevel) links.startFirstLevel();
}

void ProfileAssistant::ClearData() {
    local_profile = UserProfile{};
    engine::Preferences::DeleteAll();
    UserProfileUtils::WriteProfileOnDevice(*local_profile);
    if (links.updateMapParameters) links.updateMapParameters();
    ItemCounter::RefreshAll();
}

// Any change not yet written is dropped: the profile is read back from the store first.
void ProfileAssistant::UnlockAllLevels() {
    local_profile = UserProfileUtils::ReadProfileFromDevice();
    local_profile->current_level = 9999;
    UserProfileUtils::WriteProfileOnDevice(*local_profile);
    if (links.refreshMap) links.refreshMap();
    ItemCounter::RefreshAll();
}
