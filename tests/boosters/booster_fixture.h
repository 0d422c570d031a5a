// A small board with everything the boosters reach: the swipe control over cells with
// colliders and a camera, the pages "Field", "Booster" and "Store", a player profile with
// stock, the booster templates and clips as shipped, and a piece factory that can make
// every special kind the boosters ask for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../session/session_fixture.h"
#include "boosters/booster_button.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "session/control_assistant.h"
#include "ui/ui_assistant.h"

class UserProfile;

namespace booster_test {

using namespace session_test;

struct BoosterFixture : SessionFixture {
    BoosterFixture();
    ~BoosterFixture() override;

    // Frames of 1/60 s with fresh input for each, for about `seconds` of game time.
    void Run(float seconds);
    // A click (or, with `touch`, a lifted finger) on the cell at (x, y), then one frame.
    void Tap(int x, int y);
    // A press, a drag and a release with the mouse from the cell at (x, y).
    void Swipe(int x, int y, engine::Vector2 by);

    UserProfile& profile();
    int Count(const std::string& id);
    const std::string& Page() const { return ui->GetCurrentPage(); }

    // A booster button as the field screen has it.
    BoosterButton* MakeButton(const std::string& item, const std::string& logic,
                              BoosterButtonType type = BoosterButtonType::Page,
                              const std::string& value = "");
    // The logic object of a booster, while it lives.
    engine::GameObject* Logic(const std::string& name) const;

    engine::Camera* camera = nullptr;
    ControlAssistant* control = nullptr;
    UIAssistant* ui = nullptr;
};

}  // namespace booster_test
