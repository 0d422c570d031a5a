// Keeper of the player's profile for the whole run: reads it when the game starts, refills
// lives over time, grants the starting items until the first level is won, and writes the
// profile back on every page change and whenever the store or the wheel asks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "progression/user_profile.h"
#include "engine/scene_state.h"

class ProfileAssistant : public engine::Component {
  public:
    // Reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<ProfileAssistant>> main;

    // Where the profile reaches parts of the game that live elsewhere (pages, level map,
    // field, debug panel). Each does nothing while it is empty.
    struct Links {
        // True while a panel animation runs (the page system's running-clip count is above 0).
        std::function<bool()> panelsAnimating;
        // Makes level 1 the current level and starts it, skipping the menus.
        std::function<void()> startFirstLevel;
        // The level map, when one exists, recomputes its layout / redraws its buttons.
        std::function<void()> updateMapParameters;
        std::function<void()> refreshMap;
        // One debug-console line: name, category, value.
        std::function<void(const std::string&, const std::string&, const std::string&)> debugLog;
        // Registers a developer action with the debug console.
        std::function<void(const std::string&, std::function<void()>)> addDebugAction;
    };
    static thread_local engine::SceneLocal<Links> links;

    // Authored.
    bool firstStartMenuSkiping = true;
    // Items granted on a first run, written like the stored inventory: "spoon:3;hand:3".
    std::string firstStartInventory;

    // Absent until the first frame, then present for good.
    std::optional<UserProfile> local_profile;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Writes the profile now; the page name is not used. Called on every page change.
    void TryToSaveProfile(const std::string& page);
    // Writes the profile one frame from now, after the caller has finished changing items.
    void SaveUserInventory();

    // Developer actions "Clear Data" and "Unlock all levels".
    void ClearData();
    void UnlockAllLevels();

    const char* typeName() const override { return "ProfileAssistant"; }
    template <typename V>
    void Fields(V& v) {
        v("firstStartMenuSkiping", firstStartMenuSkiping);
        v("firstStartInventory", firstStartInventory);
    }

  private:
    engine::Routine LifeSystemRoutine();
    engine::Routine FirstPass();
    engine::Routine SaveUserInventoryRoutine();
};
