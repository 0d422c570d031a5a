#include "progression/profile_assistant.h"

#include <algorithm>
#include <cstdint>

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
// A sum of two counts that stays within the count's range.
int32_t AddCounts(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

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
    // A damaged or missing save was mended from a backup, or could not be: say so once.
    switch (engine::Preferences::lastLoad().state) {
        case engine::Preferences::LoadReport::State::Repaired:
            notice = noticeRestored;
            break;
        case engine::Preferences::LoadReport::State::Lost:
            notice = noticeLost;
            break;
        case engine::Preferences::LoadReport::State::Clean:
            break;
    }
    // Counters that showed "0" while no profile was loaded catch up now.
    ItemCounter::RefreshAll();
    StartRoutine(LifeSystemRoutine());
    if (engine::Preferences::GetInt(UserProfileUtils::firstPassKey, 0) != 1) {
        firstLevelPending_ = firstStartMenuSkiping;
        StartRoutine(FirstPass());
    }
}

void ProfileAssistant::Update() {
    // Any write of the store may fail (a full disk, a read-only folder): the player hears
    // of it once, and hears again only after a save has worked in between.
    if (engine::Preferences::lastSaveFailed()) {
        if (!toldNotSaved_) notice = noticeNotSaved;
        toldNotSaved_ = true;
    } else {
        toldNotSaved_ = false;
    }
    if (!links.debugLog || !local_profile) return;
    for (const auto& [id, count] : local_profile->inventory)
        links.debugLog(id, "Items", std::to_string(count));
}

void ProfileAssistant::TryToSaveProfile(const std::string& /*page*/) {
    SaveNow();
}

bool ProfileAssistant::SaveNow() {
    return local_profile && UserProfileUtils::WriteProfileOnDevice(*local_profile);
}

void ProfileAssistant::SaveUserInventory() {
    StartRoutine(SaveUserInventoryRoutine());
}

Routine ProfileAssistant::SaveUserInventoryRoutine() {
    co_await NextFrame();
    SaveNow();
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

// Until the first level is won, every start (with menu skipping) drops the player straight
// into level 1. The starting items and the full set of lives come once per profile, ever:
// the store remembers the grant, and the grant only adds to what the profile holds, so a
// purchase or a reward made before the first win survives every later start.
Routine ProfileAssistant::FirstPass() {
    while (links.panelsAnimating && links.panelsAnimating())
        co_await NextFrame();
    co_await NextFrame();
    GrantStartingItems();
    if (firstStartMenuSkiping && links.startFirstLevel) links.startFirstLevel();
    firstLevelPending_ = false;
}

void ProfileAssistant::GrantStartingItems() {
    if (!local_profile || engine::Preferences::GetInt(startingItemsKey, 0) == 1) return;
    UserProfile& profile = *local_profile;
    for (const auto& [id, count] :
         UserProfileUtils::ParseInventory(firstStartInventory, "firstStartInventory"))
        profile[id] = AddCounts(profile[id], count);
    const int32_t cap = Parameters().lifes_limit;
    if (profile["life"] < cap) profile["life"] = cap;
    // The mark and the granted counts reach the device together.
    engine::Preferences::SetInt(startingItemsKey, 1);
    UserProfileUtils::WriteProfileOnDevice(profile);
    ItemCounter::RefreshAll();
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
