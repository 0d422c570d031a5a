// Keeper of the player's profile for the whole run: reads it when the game starts, refills
// lives over time, grants the starting items once per profile and takes a new player into
// level 1, and writes the profile back on every page change and whenever the store or the
// wheel asks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "progression/user_profile.h"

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

    // Preference key: 1 once this profile has had its starting items. It goes with the
    // profile: "Clear Data" wipes it, so a fresh profile gets its grant again.
    static constexpr const char* startingItemsKey = "Profile_starting_items";

    // True from the start of the game until the first-run jump into level 1 is made: the
    // map's popups wait for the player's next visit to the map.
    bool FirstLevelPending() const { return firstLevelPending_; }

    // What the player should be told about saved progress, as a phrase key; empty when
    // there is nothing to tell. The interface shows it and clears it.
    static constexpr const char* noticeRestored = "save_notice_restored";
    static constexpr const char* noticeLost = "save_notice_lost";
    static constexpr const char* noticeNotSaved = "save_notice_not_saved";
    std::string notice;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Writes the profile now; the page name is not used. Called on every page change.
    void TryToSaveProfile(const std::string& page);
    // Writes the profile one frame from now, after the caller has finished changing items.
    void SaveUserInventory();
    // Writes the profile at once; false when the device refused it. A failed save is told
    // to the player once, and every later save point tries again.
    bool SaveNow();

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
    // The player has been told that saving fails; cleared by the next save that works.
    bool toldNotSaved_ = false;

    engine::Routine LifeSystemRoutine();
    engine::Routine FirstPass();
    // Adds the authored starting items and fills the lives, unless this profile had them.
    void GrantStartingItems();
    bool firstLevelPending_ = false;
    engine::Routine SaveUserInventoryRoutine();
};
