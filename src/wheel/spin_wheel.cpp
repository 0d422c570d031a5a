/*
 * Runs the prize wheel's page, from the price tag to the reward. A press on the spin button starts
 * WheelRoutine, which takes the payment, runs the wheel up, turns it until the stop button is
 * pressed, draws the prize, brakes onto its sector and pays out. The prize is settled before the
 * braking starts, so the animation shows a result and does not decide it. paid_ and drawn_
 * remember how far a spin has come, so that OnDisable can still hand over a prize when the page
 * goes away midway.
 */
#include "wheel/spin_wheel.h"

#include <charconv>
#include <cmath>

#include "board/field_assistant.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/platform/services.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile.h"
#include "ui/audio_assistant.h"
#include "ui/cpanel.h"
#include "ui/dina_label.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(SpinWheel)

using engine::Routine;

// Static copies of the price and the last prize, so that the label functions set in Awake can read
// them without holding a wheel.
thread_local engine::SceneLocal<int32_t> SpinWheel::_spinCost = 0;
thread_local engine::SceneLocal<std::string> SpinWheel::lastReward;

namespace {

// Eight sectors of 45 degrees make the full 360; the two constants have to change together.
constexpr int kSectors = 8;
constexpr float kSectorDegrees = 45;
constexpr float kTopSpeed = 200;      // degrees per second at full run
constexpr float kSpinUpRate = 90;     // degrees per second, each second of the run-up
constexpr float kShortStop = 12.5f;   // the wheel halts this far before the sector ...
constexpr float kOvershoot = -32.5f;  // ... or runs this far past it, then creeps back
// Has to stay a multiple of 360: the angle is wrapped to one turn, so whole turns leave the
// resting sector unchanged.
constexpr float kExtraTurns = 360 + 1080;

UserProfile* Profile() {
    ProfileAssistant* keeper = ProfileAssistant::main.get();
    return keeper && keeper->local_profile ? &*keeper->local_profile : nullptr;
}

void ShowPage(const std::string& name) {
    if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage(name);
}

void SaveSoon() {
    if (ProfileAssistant* keeper = ProfileAssistant::main.get()) keeper->SaveUserInventory();
}

int RewardHour() {
    const ProjectParameters* p = ProjectParameters::main.get();
    return p ? p->dailyreward_hour : 10;
}

// Falls back on an empty list, so callers need to check an index against the size but not for
// null.
const std::vector<SpinWheelReward>& Rewards() {
    static const thread_local std::vector<SpinWheelReward> none;
    const ProjectParameters* p = ProjectParameters::main.get();
    return p ? p->spinWheelRewards : none;
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

engine::GameObject* ObjectOf(const engine::Ref<engine::Button>& button) {
    return button ? button->gameObject() : nullptr;
}

// Shows a button at its full size (its hide clip may have left it shrunk).
void ShowAtScaleOne(const engine::Ref<engine::Button>& button, bool visible) {
    engine::GameObject* o = ObjectOf(button);
    if (!o) return;
    o->transform()->localScale = {1, 1, 1};
    o->SetActive(visible);
}

void PlayClip(const engine::Ref<engine::Button>& button, const char* clip) {
    engine::GameObject* o = ObjectOf(button);
    if (!o) return;
    if (auto* anim = o->GetComponent<engine::Animation>()) anim->Play(clip);
}

// A missing button or animation counts as not playing, so a loop that waits on this ends at once.
bool ClipPlaying(const engine::Ref<engine::Button>& button, const char* clip) {
    engine::GameObject* o = ObjectOf(button);
    if (!o) return false;
    auto* anim = o->GetComponent<engine::Animation>();
    return anim && anim->IsPlaying(clip);
}

struct ItemEntry {
    std::string id;
    int32_t count = 0;
};

// "seed:50" -> seed, 50; an entry that does not read so gives nothing.
bool ParseEntry(const std::string& entry, ItemEntry& out) {
    auto colon = entry.find(':');
    // Turns away "seed" and ":5", which lack a colon or a name.
    if (colon == std::string::npos || colon == 0) return false;
    const char* first = entry.data() + colon + 1;
    const char* last = entry.data() + entry.size();
    int32_t count = 0;
    auto [end, error] = std::from_chars(first, last, count);
    // end must reach the last character, so "seed:50x" fails, as do "seed:" and a count too big
    // for int32_t. out is left untouched on failure.
    if (error != std::errc() || end != last) return false;
    out = {entry.substr(0, colon), count};
    return true;
}

}  // namespace

// --- rules ----------------------------------------------------------------------------------

bool SpinWheel::FreeSpinDue(const UserProfile& profile, const engine::DateTime& localNow) {
    // daily_raward holds the moment the next free spin opens, not the moment the last one was
    // taken.
    return profile.daily_raward < localNow;
}

// With hour 10, a spin at 09:30 gives today 10:00, and one at 10:00 or later gives tomorrow 10:00.
// The result therefore lies after localNow.
engine::DateTime SpinWheel::NextFreeSpin(const engine::DateTime& localNow, int hour) {
    engine::DateTime today = localNow.Date();
    engine::DateTime day = localNow.Hour() < hour ? today : today.AddDays(1);
    return engine::DateTime::FromCalendar(day.Year(), day.Month(), day.Day(), hour, 0, 0,
                                          engine::DateTimeKind::Unspecified);
}

// Probabilities are weights and need not add up to 100. With weights 10, 30, 60 and r 35, the
// remainder goes 25, then -5, which picks index 1. A weight of 0 is never picked. The result is -1
// when r reaches past the sectors shown or the list is empty.
int SpinWheel::PickReward(const std::vector<SpinWheelReward>& rewards, int r) {
    const int shown = std::min<int>(kSectors, static_cast<int>(rewards.size()));
    for (int i = 0; i < shown; ++i) {
        r -= rewards[i].probability;
        if (r < 0) return i;
    }
    return -1;
}

// Adds the items to the profile and builds the text in one pass, so calling it again just for the
// text would give the prize twice. Saving is left to the caller.
std::string SpinWheel::GiveReward(UserProfile& profile, const SpinWheelReward& reward) {
    std::string text;
    for (const std::string& entry : reward.items) {
        ItemEntry item;
        if (!ParseEntry(entry, item)) continue;
        profile[item.id] += item.count;
        std::string part = LocalizationAssistant::Phrase("item_" + item.id + "_name");
        // Every item says how many came, seeds too: "Seeds (x50)".
        if (item.count >= 2) part += " (x" + std::to_string(item.count) + ")";
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

// "seed:50" and "spin:1" together read "x50 +1". Entries that do not parse are skipped, as in
// GiveReward, so the sector promises what is given.
std::string SpinWheel::SectorAmount(const SpinWheelReward& reward) {
    std::string text;
    for (const std::string& entry : reward.items) {
        ItemEntry item;
        if (!ParseEntry(entry, item)) continue;
        text.append(text.empty() ? "x" : " +");
        text.append(std::to_string(item.count));
    }
    return text;
}

// --- the page -------------------------------------------------------------------------------

void SpinWheel::Awake() {
    engine::Ref<SpinWheel> self(this);
    if (spinButton)
        spinButton->onClick.AddListener([self] {
            if (self) self->Spin();
        });
    // Update poses the pointer by setting the clip's time itself, so the clip must not advance on
    // its own.
    if (cursor)
        if (engine::AnimationState* state = cursor->GetState(cursorClipName)) state->speed = 0;
    _spinCost = spinCost;
    DinaLabel::links.spinCost = [] { return SpinWheel::_spinCost.value(); };
    DinaLabel::links.lastReward = [] { return SpinWheel::lastReward.value(); };

    if (!wheel) return;
    const auto& rewards = Rewards();
    // Sector i shows reward i, the same numbering PickReward and target use. Rewards past the
    // eighth get no icon.
    for (int i = 0; i < kSectors && i < static_cast<int>(rewards.size()); ++i) {
        engine::Transform* icon = wheel->transform()->Find("Icon" + std::to_string(i));
        if (!icon) continue;
        if (auto* image = icon->gameObject()->GetComponent<engine::Image>())
            image->sprite = rewards[i].icon;
        if (engine::Transform* amount = icon->Find("Amount"))
            if (auto* label = amount->gameObject()->GetComponent<engine::Text>())
                label->text = SectorAmount(rewards[i]);
    }
}

// Puts the page back to rest. A spin cut off earlier may have left its routine, the locker and the
// locked buttons behind; its prize was already given in OnDisable, so paid_ can be dropped.
void SpinWheel::OnEnable() {
    if (spin_.valid()) StopRoutine(spin_);
    spin_ = {};
    paid_ = false;
    SetLeaving(true);
    SetWheelAngle(engine::Random::Range(0, kSectors) * kSectorDegrees);
    ShowAtScaleOne(spinButton, true);
    ShowAtScaleOne(stopButton, false);
    SetActive(locker, false);
    UpdateCounters();
}

void SpinWheel::Update() {
    // A peg sits between two sectors: each one that passes under the pointer ticks.
    const int peg = engine::Mathf::FloorToInt((WheelAngle() + kSectorDegrees / 2) / kSectorDegrees);
    // The half sector added puts the change between sector centres: 22 degrees gives 0 and 23
    // gives 1. lastPeg_ follows even with no spin running, so the jump to a new angle in OnEnable
    // makes no sound.
    if (peg != lastPeg_) {
        if (spin_.valid() && !spin_.done()) AudioAssistant::Shot("WheelTick");
        lastPeg_ = peg;
    }
    if (!cursor) return;
    engine::AnimationState* state = cursor->GetState(cursorClipName);
    if (!state) return;
    // The pointer swings once per sector that passes under it.
    state->time = 1 - engine::Mathf::Repeat(WheelAngle(), kSectorDegrees) / kSectorDegrees;
    // Enabled just long enough for Sample to apply the pose at the time set above.
    state->enabled = true;
    cursor->Sample();
    state->enabled = false;
}

void SpinWheel::Spin() {
    // A second press while the routine runs would otherwise pay twice and set two routines turning
    // one wheel.
    if (spin_.valid() && !spin_.done()) return;
    spin_ = StartRoutine(WheelRoutine());
}

// Tests in the same order as Pay: free spin, spin item, seeds. If the two differ, the tag shows a
// price other than the one taken. The seed price is shown even when the player has too few.
void SpinWheel::UpdateCounters() {
    SetActive(freeCounter, false);
    SetActive(spinCounter, false);
    SetActive(seedCounter, false);
    if (engine::GameObject* o = ObjectOf(spinButton)) o->SetActive(true);
    const UserProfile* profile = Profile();
    if (!profile) return;
    if (FreeSpinDue(*profile, engine::Platform::clock().Now()))
        SetActive(freeCounter, true);
    else if (profile->GetItemCount("spin") >= 1)
        SetActive(spinCounter, true);
    else
        SetActive(seedCounter, true);
}

// Takes the cheapest means at hand and returns true once something was taken. On false nothing has
// changed; too few seeds also opens the store, while a missing profile just ends the attempt.
bool SpinWheel::Pay() {
    UserProfile* profile = Profile();
    if (!profile) return false;
    const engine::DateTime now = engine::Platform::clock().Now();
    if (FreeSpinDue(*profile, now)) {
        // The next opening is written as the free spin is used, which makes FreeSpinDue false from
        // here on until that hour.
        profile->daily_raward = NextFreeSpin(now, RewardHour());
        return true;
    }
    if ((*profile)["spin"] >= 1) {
        --(*profile)["spin"];
        ItemCounter::RefreshAll();
        return true;
    }
    if ((*profile)["seed"] >= spinCost) {
        (*profile)["seed"] -= spinCost;
        ItemCounter::RefreshAll();
        return true;
    }
    ShowPage("Store");
    return false;
}

Routine SpinWheel::WheelRoutine() {
    if (!Pay()) co_return;
    // Set with no co_await since Pay, so OnDisable cannot come between the payment and the flag.
    paid_ = true;
    drawn_ = false;
    // The payment is stored before the wheel turns, not with the prize at the end.
    SaveSoon();
    // The price tag keeps telling how this spin was paid while the wheel turns (a free spin
    // stays "free"); it turns to the next spin's price at the payout.
    SetLeaving(false);
    SetActive(locker, true);
    PlayClip(spinButton, "SWButtonHide");
    while (ClipPlaying(spinButton, "SWButtonHide"))
        co_await engine::NextFrame();
    if (engine::GameObject* o = ObjectOf(spinButton)) o->SetActive(false);
    speed = 0;

    // Run-up to full speed, turning clockwise.
    while (speed < kTopSpeed) {
        co_await engine::NextFrame();
        // Unscaled time keeps the wheel turning at its own pace whatever the game's time scale.
        // The run-up takes 200 / 90, about 2.2 seconds.
        const float dt = engine::Time::unscaledDeltaTime;
        speed = engine::Mathf::MoveTowards(speed, kTopSpeed, kSpinUpRate * dt);
        SetWheelAngle(WheelAngle() - speed * dt);
    }

    // Cleared before the button appears; the press that ended the last spin would otherwise stop
    // this one at once.
    stop_ = false;
    ShowAtScaleOne(stopButton, true);
    PlayClip(stopButton, "SWButtonShow");
    engine::Ref<SpinWheel> self(this);
    if (stopButton) {
        // Each spin adds its own listener, so older ones are dropped first.
        stopButton->onClick.RemoveAllListeners();
        stopButton->onClick.AddListener([self] {
            if (self) self->stop_ = true;
        });
    }
    while (!stop_) {
        co_await engine::NextFrame();
        SetWheelAngle(WheelAngle() - speed * engine::Time::unscaledDeltaTime);
    }

    if (stopButton) stopButton->onClick.RemoveAllListeners();
    PlayClip(stopButton, "SWButtonHide");
    // Drawn here so that target is known to the braking below and to OnDisable.
    Draw();

    // Four turns past the sector, then a halt short of it or a little past it.
    target_angle = target * kSectorDegrees - kExtraTurns;
    // The angle falls as the wheel turns. For target 3 the end is 135 - 1440 = -1305; the first
    // halt is then -1292.5, just short of it, or -1337.5, past it and over the neighbouring
    // sector.
    intrigue = engine::Random::value() > 0.5f ? kShortStop : kOvershoot;
    // Counted on without wrapping, because WheelAngle stays within one turn and would lose the
    // four extra ones.
    current_angle = WheelAngle();
    // Runs in two legs: to the false halt, then, with intrigue at 0, to the sector itself. The
    // exact comparisons rely on MoveTowards returning the goal itself once it is within a step.
    while (intrigue != 0 || current_angle != target_angle) {
        co_await engine::NextFrame();
        const float dt = engine::Time::unscaledDeltaTime;
        const float goal = target_angle + intrigue;
        const float top =
            std::min(kTopSpeed, std::abs(current_angle - intrigue - target_angle) / 3 + 2);
        // top falls with the distance left: 300 degrees allow 102 a second, and near the goal 2
        // remain, so the wheel cannot stall before it. The 5 added here lets the speed change even
        // from 0.
        speed = engine::Mathf::MoveTowards(speed, top, 2 * dt * (std::abs(speed) + 5));
        current_angle = engine::Mathf::MoveTowards(current_angle, goal, speed * dt);
        SetWheelAngle(current_angle);
        if (current_angle == goal) intrigue = 0;
    }

    Payout();
    AudioAssistant::Shot("WheelReward");
    // A page change is refused while a panel moves; the reward must not be lost to one.
    while (CPanel::uiAnimation > 0)
        co_await engine::NextFrame();
    ShowPage("SpinWheelReward");
}

void SpinWheel::Draw() {
    const auto& rewards = Rewards();
    // Summed in 64 bits, since the weights together may exceed an int32_t. With a total of 0 the
    // range below still holds one value, and a pick of -1 becomes sector 0.
    int64_t total = 0;
    for (const SpinWheelReward& reward : rewards)
        total += reward.probability;
    const int r = engine::Random::Range(0, static_cast<int>(std::max<int64_t>(total, 1)));
    target = std::max(0, PickReward(rewards, r));
    drawn_ = true;
}

void SpinWheel::GiveTarget() {
    // Cleared first, so that an OnDisable after this does not give the prize again.
    paid_ = false;
    const auto& rewards = Rewards();
    if (target >= static_cast<int>(rewards.size())) return;
    const SpinWheelReward& reward = rewards[target];
    if (rewardIcon) rewardIcon->sprite = reward.icon;
    if (UserProfile* profile = Profile()) lastReward = GiveReward(*profile, reward);
    SaveSoon();
    ItemCounter::RefreshAll();
}

// Closing the page does not lose a paid spin: if the wheel was still waiting for the stop button
// the prize is drawn now, otherwise the one already drawn is given.
void SpinWheel::OnDisable() {
    if (!paid_) return;
    if (!drawn_) Draw();
    GiveTarget();
}

// The prize goes in before UpdateCounters, so a spin item just won already shows in the next
// price.
void SpinWheel::Payout() {
    if (engine::GameObject* o = ObjectOf(stopButton)) o->SetActive(false);
    SetActive(locker, false);
    GiveTarget();
    UpdateCounters();
    SetLeaving(true);

    // The wheel after the first win leads on to the win page, not back to the map.
    FieldAssistant* field = FieldAssistant::main.get();
    if (field && field->WheelWin2 && field->WheelWin2->activeSelf()) field->SpinWheelLevel();
}

float SpinWheel::WheelAngle() const {
    if (!wheel) return current_angle;
    return engine::Mathf::Repeat(wheel->transform()->localRotation, 360);
}

void SpinWheel::SetWheelAngle(float degrees) {
    // Wraps negative angles too: -1305 is stored as 135.
    if (wheel) wheel->transform()->localRotation = engine::Mathf::Repeat(degrees, 360);
}

void SpinWheel::SetLeaving(bool allowed) {
    for (const auto& button : lockedButtons)
        if (button) button->interactable = allowed;
}
