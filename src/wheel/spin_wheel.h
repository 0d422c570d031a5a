// The daily spin wheel: eight sectors, each a reward of profile items. One spin a day is
// free; further spins cost a "spin" item or, without one, seeds, and with neither the store
// opens. The player starts the wheel, lets it run, presses stop, and the wheel slows down
// onto a sector drawn in advance by weight, stopping a little short of it or running a
// little past before it settles. The reward goes into the profile and the page
// "SpinWheelReward" shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/platform/date_time.h"
#include "engine/routine.h"
#include "engine/scene_state.h"
#include "level/project_parameters.h"

namespace engine {
class Animation;
class Button;
class GameObject;
class Image;
}  // namespace engine
class UserProfile;

class SpinWheel : public engine::Component {
  public:
    // The spin price, for the labels' word "SpinCost".
    static thread_local engine::SceneLocal<int32_t> _spinCost;
    // What the last spin gave, for the labels' word "LastReward": "Spoon (x2), Seeds".
    static thread_local engine::SceneLocal<std::string> lastReward;

    // Authored.
    engine::Ref<engine::Button> spinButton;       // each button has the clips "SWButtonHide" and
    engine::Ref<engine::Button> stopButton;       // "SWButtonShow" on its own animation
    engine::Ref<engine::GameObject> freeCounter;  // the price tags: free, one spin item, seeds
    engine::Ref<engine::GameObject> spinCounter;
    engine::Ref<engine::GameObject> seedCounter;
    engine::Ref<engine::GameObject> locker;  // covers the page while the wheel runs
    engine::Ref<engine::Image> rewardIcon;   // on the reward page
    // The turning disc; its children "Icon0" ... "Icon7" show the sectors' rewards.
    engine::Ref<engine::GameObject> wheel;
    engine::Ref<engine::Animation> cursor;  // the pointer, ticked by the wheel's angle
    std::string cursorClipName;
    int32_t spinCost = 30;  // seeds
    // Buttons that would leave the page (its close buttons, also fired by the back key): they
    // do nothing while a paid spin is under way, so a spin is never paid for and lost.
    std::vector<engine::Ref<engine::Button>> lockedButtons;

    float speed = 45;  // degrees per second
    int32_t target = 0;
    float target_angle = 0;
    float current_angle = 0;
    float intrigue = 0;

    void Spin();
    void UpdateCounters();

    void Awake() override;
    void OnEnable() override;
    // A page left while a paid spin runs (the top bar's store button, say) still gets its
    // reward, silently.
    void OnDisable() override;
    void Update() override;

    // --- the rules of a spin, on their own so that they can be checked without a scene ---

    // A free spin is due while the next free time lies before the local time now.
    static bool FreeSpinDue(const UserProfile& profile, const engine::DateTime& localNow);
    // The next free time after a free spin: `hour` o'clock today when the local time is before
    // that hour, else tomorrow; unspecified kind.
    static engine::DateTime NextFreeSpin(const engine::DateTime& localNow, int hour);
    // The reward a draw `r` (0 <= r < the sum of the weights) lands on: walking the first
    // eight rewards, the first after whose weight r falls below 0. -1 when none does.
    static int PickReward(const std::vector<SpinWheelReward>& rewards, int r);
    // Adds a reward's items to the profile and returns their description, the items' names
    // joined with ", ", each but seeds followed by " (xN)" when N is 2 or more.
    static std::string GiveReward(UserProfile& profile, const SpinWheelReward& reward);
    // The count written on a sector: "x5", or "x1 +5" for a reward of several items.
    static std::string SectorAmount(const SpinWheelReward& reward);

    template <typename V>
    void Fields(V& v) {
        v("spinButton", spinButton);
        v("stopButton", stopButton);
        v("freeCounter", freeCounter);
        v("spinCounter", spinCounter);
        v("seedCounter", seedCounter);
        v("locker", locker);
        v("rewardIcon", rewardIcon);
        v("wheel", wheel);
        v("cursor", cursor);
        v("cursorClipName", cursorClipName);
        v("spinCost", spinCost);
        v("speed", speed);
        v("lockedButtons", lockedButtons);
    }
    const char* typeName() const override { return "SpinWheel"; }

  private:
    engine::Routine WheelRoutine();
    // Takes the price of one spin; false (and the store opens) when the player cannot pay.
    bool Pay();
    void Payout();
    float WheelAngle() const;
    void SetWheelAngle(float degrees);
    void SetLeaving(bool allowed);

    // Draws the reward the wheel will stop on.
    void Draw();
    void GiveTarget();

    engine::RoutineHandle spin_;
    bool stop_ = false;
    bool paid_ = false;   // a spin is paid for and its reward not yet given
    bool drawn_ = false;  // its reward is drawn
    int lastPeg_ = 0;     // the peg last under the pointer
};
