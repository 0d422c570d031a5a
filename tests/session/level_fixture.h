// A level in play on a small picture board: the session started as a level start does, a
// player profile in memory, the level registry, the game's pages (without panels) and
// recorders for the pages shown and the sounds played.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/preferences.h"
#include "level/level.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "session_fixture.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace session_test {

struct LevelFixture : SessionFixture {
    LevelFixture() {
        engine::Preferences::OpenInMemory();
        engine::Preferences::DeleteAll();
        // The keeper stays disabled: no reading from the store and no lives refilling.
        keeper = scene.CreateGameObject("Profile")->AddComponent<ProfileAssistant>();
        keeper->SetEnabled(false);
        keeper->local_profile = UserProfile{};
        Profile()["life"] = 4;  // one taken by the level start

        // The pages leave the game's speed alone, so the tests keep the clock in hand.
        ui = scene.CreateGameObject("UI")->AddComponent<UIAssistant>();
        for (const char* name : {"Field", "TargetIsReached", "YouWin", "YouWinBestScore", "YouLose",
                                 "NoMoreMoves", "SpinWheel", "Pause", "Loading", "LevelList",
                                 "LevelSelectedPopup", "NotEnoughLifes"}) {
            Page page;
            page.name = name;
            page.setTimeScale = false;
            ui->pages.push_back(page);
        }
        pageListener = UIAssistant::onShowPage.AddListener(
            [this](const std::string& page) { pages.push_back(page); });

        for (int n = 1; n <= 20; ++n)
            Level::Register(std::make_shared<LevelProfile>(), n);
        UseLevel(5);
    }
    ~LevelFixture() override {
        UIAssistant::onShowPage.RemoveListener(pageListener);
        engine::Preferences::DeleteAll();
    }

    // Level n of the registry becomes the current level: 30 moves, stars at 100, 200, 300,
    // a score-only goal.
    LevelProfile& UseLevel(int n) {
        LevelProfile::main = Level::all.at(n);
        LevelProfile& level = *LevelProfile::main;
        level.limit = 30;
        level.firstStarScore = 100;
        level.secondStarScore = 200;
        level.thirdStarScore = 300;
        return level;
    }

    // A quiet board with one useful move (the G and the R at the right of the bottom row) and
    // no match.
    void LayQuietBoard() { Lay({"GBYB", "RRGR"}); }

    // What the level start does once the board is complete.
    void StartLevel() {
        session->SetEnabled(false);
        SessionAssistant::Reset();
        session->SetEnabled(true);
        session->eventCount += 1;
        session->StartSession(LevelProfile::main->target, LevelProfile::main->limitation);
    }

    // Game seconds a won level may take to reach its pages: the end-of-level bonus first
    // turns every move left into a bomb and sets the bombs off one by one.
    static constexpr float kWinSeconds = 90;

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const float end = engine::Time::time + seconds;
        while (!done()) {
            if (engine::Time::time >= end) return false;
            Frame();
        }
        return true;
    }
    void RunFor(float seconds) {
        const float end = engine::Time::time + seconds;
        while (engine::Time::time < end)
            Frame();
    }

    bool Shown(const std::string& page) const {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }
    // A win page: "YouWinBestScore" for a new best, else "YouWin".
    bool ShownWin() const { return Shown("YouWin") || Shown("YouWinBestScore"); }
    bool Played(const std::string& sound) const {
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
    UserProfile& Profile() { return *keeper->local_profile; }

    ProfileAssistant* keeper = nullptr;
    UIAssistant* ui = nullptr;
    std::vector<std::string> pages;
    int pageListener = 0;
};

}  // namespace session_test
