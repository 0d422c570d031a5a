// A small scene for the store: the profile, the sound and the store managers, a map page
// and a store page, each with a seed offer, and a money offer on the store page. The
// purchase service is the scriptable double; the profile starts from what the test stores.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/null_audio.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "store/tamsel_store_assistant.h"
#include "ui/audio_assistant.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace store_test {

// Gives a test a fresh in-memory preference store, a stored profile and a small loaded scene, then
// lets it click through the store and read the result. The constructor prepares the shared engine
// state, and the destructor puts back what later tests would notice. A test calls Start first: it
// writes the profile, loads kScene and steps one frame. The profile, store and ui accessors
// dereference the managers that this creates, so they must not be used earlier. Objects are found
// by their full path from the root of the scene.
class StoreFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::Audio::LoadSounds(engine::Audio::DefaultDir(), engine::SoundPcm::Skip);
    }

    StoreFixture() {
        engine::Audio::Reset();
        engine::Log::SetEcho(false);
        // The listener captures this fixture, so the destructor has to remove it through the saved
        // handle. Otherwise a later message would be appended to a string that no longer exists.
        logListener_ = engine::Log::AddListener(
            [this](engine::LogType, const std::string& text) { log += text + "\n"; });
        engine::Preferences::OpenInMemory();
        engine::Preferences::DeleteAll();
        // Set after DeleteAll, which would erase it again.
        engine::Preferences::SetInt("FirstPass", 1);
    }
    ~StoreFixture() override {
        engine::Log::RemoveListener(logListener_);
        // The echo setting is shared by the whole process, so it is switched back on for the tests
        // that follow.
        engine::Log::SetEcho(true);
        engine::Preferences::DeleteAll();
        engine::Audio::Reset();
    }

    // Stores a profile with that many seeds, loads the scene and steps its first frame.
    void Start(int seeds) {
        UserProfile stored;
        stored["seed"] = seeds;
        // The daily wheel would open over the map and take the taps meant for the store.
        stored.daily_raward = engine::DateTime::FromCalendar(2100, 1, 1, 10);
        // The profile has to be stored before the scene is loaded, because the scene's profile
        // manager starts from what the device holds.
        UserProfileUtils::WriteProfileOnDevice(stored);
        engine::ContentErrors errors;
        // A failed ASSERT returns from Start only, and the calling test carries on with its next
        // line.
        ASSERT_TRUE(driver.LoadSceneText(kScene, errors)) << errors.ToString();
        driver.Step();
        ASSERT_TRUE(ProfileAssistant::main && ProfileAssistant::main->local_profile);
        ASSERT_TRUE(TamselStoreAssistant::main);
    }

    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
    TamselStoreAssistant& store() { return *TamselStoreAssistant::main; }
    UIAssistant& ui() { return *UIAssistant::main; }
    // The count of an item as the device holds it.
    int Stored(const std::string& id) { return UserProfileUtils::ReadProfileFromDevice()[id]; }
    int Sounds(const std::string& name) { return engine::Audio::null()->Count(name); }

    engine::GameObject* Find(const std::string& path) { return driver.scene().Find(path); }
    std::string TextOf(const std::string& path) {
        engine::GameObject* o = Find(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // A path that finds nothing also counts as inactive. An EXPECT_FALSE on a mistyped path
    // therefore passes, so check such paths with care.
    bool Active(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Calls the button directly without any pointer input, so this says nothing about whether
    // something on screen covers the button.
    void Click(const std::string& path) {
        engine::GameObject* o = Find(path);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        ASSERT_TRUE(b) << path;
        b->Click();
    }
    void ShowPage(const std::string& page) {
        ui().ShowPage(page, true);
        driver.Step();
    }

    // Declared before the driver, so the platform exists when the driver is built and outlives it.
    // The purchases reference below points into this object and needs it to come first too.
    engine::TestPlatform platform;
    engine::PurchasesDouble& purchases = platform.purchases;
    engine::headless::Driver driver{1};
    std::string log;

    // Both panels start inactive, and the default page is the map. The two seed offers ask 40
    // seeds for 3 spoons and differ in the lacking note, which only the one on the store page has.
    // The price and button fields hold full paths, so renaming or moving an object means changing
    // those strings as well.
    static constexpr const char* kScene = R"({"objects": [
      {"name": "Managers", "components": [
        {"type": "ProfileAssistant", "firstStartMenuSkiping": false},
        {"type": "AudioAssistant"},
        {"type": "TamselStoreAssistant"}]},
      {"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "UIAssistant", "pages": [
          {"name": "LevelList", "panels": ["Map"], "default_page": true},
          {"name": "Store", "panels": ["Store"]}]}],
       "children": [
        {"name": "Map", "components": [{"type": "RectTransform"}, {"type": "CPanel"}],
         "active": false, "children": [
          {"name": "Offer", "components": [{"type": "RectTransform"},
            {"type": "TamselStorePurchaser", "price": "Map/Offer/Price",
             "purchaseButton": "Map/Offer/Buy", "seedsCount": 40, "goodId": "spoon",
             "goodCount": 3}],
           "children": [
            {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
          {"name": "Spoons", "components": [{"type": "RectTransform"}, {"type": "Text"},
            {"type": "ItemCounter", "itemID": "spoon"}]}]},
        {"name": "Store", "components": [{"type": "RectTransform"}, {"type": "CPanel"}],
         "active": false, "children": [
          {"name": "Offer", "components": [{"type": "RectTransform"},
            {"type": "TamselStorePurchaser", "price": "Store/Offer/Price",
             "purchaseButton": "Store/Offer/Buy", "seedsCount": 40, "goodId": "spoon",
             "goodCount": 3, "lackingNote": "Store/Offer/Lacking"}],
           "children": [
            {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
            {"name": "Lacking", "components": [{"type": "RectTransform"}], "active": false}]},
          {"name": "Pack", "components": [{"type": "RectTransform"},
            {"type": "TamselStorePurchaserIAP", "price": "Store/Pack/Price",
             "purchaseButton": "Store/Pack/Buy", "sku": "seeds_medium", "goodId": "seed",
             "goodCount": 550}],
           "children": [
            {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]}]}
    ]})";

  private:
    int logListener_ = 0;
};

}  // namespace store_test
