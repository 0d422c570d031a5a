// The shipped game scene for the wheel and the map popups: an in-memory preference store
// holding the profile a test chooses, the platform's test doubles with a clock set by hand,
// and helpers that show pages and press buttons as a player does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_content.h"
#include "engine/game_object.h"
#include "engine/headless/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace wheel_test {

inline const std::string kWheel = "Canvas/Pages/SpinWheel/Window/";
inline const std::string kReward = "Canvas/Pages/SpinWheelReward/Window/";

class GameFixture : public ::testing::Test {
  protected:
    GameFixture() {
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        engine::Log::SetEcho(false);
        engine::Preferences::OpenInMemory();
        engine::Preferences::DeleteAll();
        engine::ContentErrors errors;
        app::LoadGameContent(errors, false);
        // Local time 2026-12-23 09:30.
        platform.clock.SetLocal(engine::DateTime::FromCalendar(2026, 12, 23, 9, 30));
    }
    ~GameFixture() override {
        engine::Log::SetEcho(true);
        engine::Preferences::DeleteAll();
    }

    // Stores the profile as the device holds it and starts the game past its first run.
    void Start(UserProfile profile) {
        UserProfileUtils::WriteProfileOnDevice(profile);
        engine::Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
        engine::ContentErrors errors;
        ASSERT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        driver.Step();
        ASSERT_TRUE(UIAssistant::main);
        Settle();
    }
    // A profile whose daily spin is not due until tomorrow.
    static UserProfile SpentToday(int current_level = 3) {
        UserProfile p;
        p.current_level = current_level;
        p["life"] = 5;
        p.daily_raward = engine::DateTime::FromCalendar(2026, 12, 24, 10);
        return p;
    }
    void Settle() {
        driver.RunUntil([] { return CPanel::uiAnimation == 0; }, 3);
    }
    std::string Page() const { return UIAssistant::main->GetCurrentPage(); }
    // Shows a page once the panels rest, and lets it settle.
    void Show(const std::string& page) {
        Settle();
        UIAssistant::main->ShowPage(page);
        Settle();
    }
    engine::GameObject* Find(const std::string& path) { return driver.scene().Find(path); }
    bool Active(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    void Press(const std::string& path) {
        engine::GameObject* o = Find(path);
        ASSERT_TRUE(o) << path;
        auto* button = o->GetComponent<engine::Button>();
        ASSERT_TRUE(button) << path;
        button->Click();
    }
    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
    UserProfile Stored() { return UserProfileUtils::ReadProfileFromDevice(); }

    engine::TestPlatform platform;
    engine::headless::Driver driver{7};
};

}  // namespace wheel_test
