// The boosters in the game scene as shipped: the field's buttons show what the player
// owns, the spoon opens the booster page with its description and scoops a tapped cell, and
// the level popup's start-up boosters equip. With DEWDROP_BOOSTER_SHOTS set to a folder,
// the steps are also saved as pictures there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_content.h"
#include "board/slot.h"
#include "boosters/booster_button.h"
#include "boosters/su_booster_button.h"
#include "chips/chip.h"
#include "engine/camera.h"
#include "engine/headless/driver.h"
#include "engine/headless/headless_loop.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/level.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

using namespace engine;

namespace {

// Plays the real game scene without a window. Input, screen size, log echo and preferences are
// global, so they are set before the content loads, and the echo and preferences are put back at
// the end. The half second of running lets the scene's own objects start before a test uses the
// profile or the pages.
class BoosterScene : public ::testing::Test {
  protected:
    BoosterScene() {
        Input::Reset();
        Screen::SetSize(540, 960);
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
        ContentErrors errors;
        app::LoadGameContent(errors);
        EXPECT_TRUE(driver.LoadScene(1, errors)) << errors.ToString();
        loop.emplace(driver.scene(), 540, 960);
        Run(0.5f);
    }
    ~BoosterScene() override {
        Log::SetEcho(true);
        Preferences::DeleteAll();
    }

    void Run(float seconds) { loop->Run(seconds); }
    void Settle() {
        // Page animations are counted in uiAnimation, and clicks should wait until it is back at
        // 0. The cap of 600 steps keeps a stuck animation from hanging the test.
        for (int i = 0; i < 600 && CPanel::uiAnimation > 0; ++i)
            loop->Step();
    }
    UIAssistant* ui() { return UIAssistant::main.get(); }
    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
    // Also inactive objects: the path goes down from the first live object on it.
    GameObject* Find(const std::string& path) {
        // The scene finds live objects only, so the path is shortened from the end until a live
        // one turns up. For a/b/c with only a live, the rest grows from c to b/c, and a's
        // transform then looks for b/c, inactive children included. If the rest is not there the
        // result is null; no shorter head is tried.
        std::string head = path, rest;
        while (!head.empty()) {
            if (GameObject* o = driver.scene().Find(head)) {
                if (rest.empty()) return o;
                Transform* t = o->transform()->Find(rest);
                return t ? t->gameObject() : nullptr;
            }
            const size_t cut = head.rfind('/');
            if (cut == std::string::npos) return nullptr;
            rest = head.substr(cut + 1) + (rest.empty() ? "" : "/" + rest);
            head = head.substr(0, cut);
        }
        return nullptr;
    }
    void Click(const std::string& path) {
        GameObject* o = Find(path);
        // This ends Click alone and not the test that called it, so later checks still run after a
        // wrong path.
        ASSERT_TRUE(o) << path;
        // The button is called directly, without a pointer, so its place on the screen plays no
        // part.
        o->GetComponent<Button>()->Click();
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // A missing object or text gives a readable mismatch in the check instead of a crash.
        return t ? t->text : "<none>";
    }
    void Picture(const std::string& name) {
        const char* folder = std::getenv("DEWDROP_BOOSTER_SHOTS");
        if (!folder) return;
        loop->SaveScreenshot(std::filesystem::path(folder) / (name + ".png"));
    }
    // Into level 1 from the map, as a player goes.
    void EnterLevel() {
        Settle();
        Level::LoadLevel(1);
        Settle();
        Click("Canvas/Pages/LevelSelectedPopup/Window/Play");
        // Three things must hold at once: the field page is shown, the session is ready to wait
        // for a move, and no page is moving. After 900 steps the loop gives up, and the check
        // below reports the page it got stuck on.
        for (int i = 0;
             i < 900 && !(ui()->GetCurrentPage() == "Field" && SessionAssistant::main->CanIWait() &&
                          CPanel::uiAnimation == 0);
             ++i)
            loop->Step();
        ASSERT_EQ(ui()->GetCurrentPage(), "Field");
        Run(0.5f);
    }
    Vector2 ScreenOf(int x, int y) {
        Slot* slot = Slot::GetSlot(x, y);
        return Camera::main()->WorldToScreenPoint(slot->transform()->position()).xy();
    }

    // Declared before the loop because the loop runs on this driver's scene. Members are destroyed
    // in reverse order, so the loop goes first.
    headless::Driver driver{7};
    // Optional because it can only be made once the constructor has loaded the scene.
    std::optional<HeadlessLoop> loop;
};

const char* kBar = "Canvas/Pages/BoosterBar/Row/";

}  // namespace

TEST_F(BoosterScene, TheFieldsButtonsShowTheCountsAndTheSpoonScoopsATappedCell) {
    // The stock is written before the level is entered, so the buttons already show it when they
    // appear. The zero for the shaker covers the other badge, with a plus in place of a count.
    profile()["spoon"] = 3;
    profile()["finger"] = 2;
    profile()["hand"] = 1;
    profile()["shaker"] = 0;
    EnterLevel();
    EXPECT_EQ(TextOf(std::string(kBar) + "Spoon/Badge/Have/Count"), "3");
    EXPECT_EQ(TextOf(std::string(kBar) + "Finger/Badge/Have/Count"), "2");
    EXPECT_EQ(TextOf(std::string(kBar) + "Hand/Badge/Have/Count"), "1");
    EXPECT_FALSE(Find(std::string(kBar) + "Shaker/Badge/Have/Count")->activeInHierarchy());
    EXPECT_TRUE(Find(std::string(kBar) + "Shaker/Badge/Buy/Plus")->activeInHierarchy())
        << "none left: a plus leads to the store";
    EXPECT_EQ(TextOf(std::string(kBar) + "Hand/Name"), "Hand");
    Picture("1_field");

    Click(std::string(kBar) + "Spoon");
    Settle();
    EXPECT_EQ(ui()->GetCurrentPage(), "Booster");
    EXPECT_EQ(TextOf("Canvas/Pages/BoosterPanel/Banner/Text"),
              "Scoops whatever sits in one cell off the board.");
    EXPECT_EQ(Find("Canvas/Pages/BoosterPanel/Banner/Icon")->GetComponent<Image>()->sprite,
              "item_spoon");
    Run(0.3f);
    Picture("2_booster_page");

    Chip* chip = Slot::GetSlot(2, 2)->chip();
    ASSERT_TRUE(chip);
    // The chip may be destroyed during the scoop. The reference then turns false, where the plain
    // pointer would dangle.
    Ref<Chip> target(chip);
    // The tap is queued slightly ahead of the present time, so it falls into one of the steps that
    // Run makes next.
    loop->input().Tap(Time::unscaledTime + 0.02f, ScreenOf(2, 2));
    // The scoop is spread over 0.6 + 0.45 + 1.5 = 2.55 seconds, cut up so that pictures can be
    // taken on the way. The outcome is checked only at the end.
    Run(0.6f);
    Picture("3_spoon_on_its_way");
    Run(0.45f);
    Picture("4_spoon_scoops");
    Run(1.5f);
    // Either a chip that is gone or one that is marked as going counts as scooped.
    EXPECT_FALSE(target && !target->destroying);
    EXPECT_EQ(profile()["spoon"], 2);
    EXPECT_EQ(TextOf(std::string(kBar) + "Spoon/Badge/Have/Count"), "2");
    Settle();
    EXPECT_EQ(ui()->GetCurrentPage(), "Field");
    Picture("5_field_again");
}

TEST_F(BoosterScene, TheFingerAndTheHandShowThemselvesOnTheBoard) {
    profile()["finger"] = 1;
    profile()["hand"] = 1;
    EnterLevel();
    Click(std::string(kBar) + "Finger");
    Settle();
    Run(0.3f);
    loop->input().Tap(Time::unscaledTime + 0.02f, ScreenOf(3, 3));
    // The finger touches the chip for two seconds, so a picture after 1.2 catches it at work, and
    // 3.7 seconds in total leave time for the change and the charge.
    Run(1.2f);
    Picture("6_finger_touches");
    Run(2.5f);
    Picture("7_finger_done");
    EXPECT_EQ(profile()["finger"], 0);
    Settle();
    EXPECT_EQ(ui()->GetCurrentPage(), "Field");

    // Booster buttons ignore clicks while the board is moving, so it gets a second to come to rest
    // after the finger.
    Run(1.0f);
    Click(std::string(kBar) + "Hand");
    Settle();
    EXPECT_EQ(Find("Canvas/Pages/BoosterPanel/Banner/Icon")->GetComponent<Image>()->sprite,
              "item_hand");
    Run(0.3f);
    const Vector2 from = ScreenOf(1, 1);
    // A swipe of 90 pixels to the right within 0.1 seconds, which moves the chip at (1, 1) towards
    // (2, 1).
    loop->input().Swipe(Time::unscaledTime + 0.02f, from, from + Vector2(90, 0), 0.1f);
    Run(0.5f);
    Picture("8_hand_grabs");
    Run(2.0f);
    EXPECT_EQ(profile()["hand"], 0);
}

TEST_F(BoosterScene, TheLevelPopupEquipsAStartUpBooster) {
    // Both counts are set before the popup opens, since it shows them. The rainbow is at 0, so
    // only the bombs can be equipped.
    profile()["bombs"] = 2;
    profile()["rainbow"] = 0;
    ProfileAssistant::main->local_profile->current_level = 9;
    Settle();
    Level::LoadLevel(6);
    Settle();
    const std::string window = "Canvas/Pages/LevelSelectedPopup/Window/";
    EXPECT_EQ(TextOf(window + "Booster1/Unselected/Badge/Have/Count"), "2");
    Click(window + "Booster1");
    // The bag is static and is compared as a whole: one click adds one entry and brings nothing
    // else along.
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"bombs"}));
    // The button holds two faces, Unselected with the count and Selected; equipping switches to
    // the second.
    EXPECT_TRUE(Find(window + "Booster1/Selected")->activeInHierarchy());
    Run(0.2f);
    Picture("9_popup_equipped");
}
