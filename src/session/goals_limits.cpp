#include "session/goals_limits.h"

#include <algorithm>

#include "blockers/block.h"
#include "blockers/jam.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "chips/sugar_chip.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "progression/item_counter.h"
#include "progression/star_rule.h"
#include "progression/user_profile.h"
#include "session/life_cycle.h"
#include "session/session_assistant.h"
#include "session/session_events.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using namespace session_life;

namespace session {

namespace {
constexpr int32_t kExtraMoves = 5;
constexpr float kExtraSeconds = 15;
// The clock warns on every tick that leaves this many seconds or fewer.
constexpr float kTimeWarning = 5;
// How often the goal routine looks at the board.
constexpr float kGoalCheckPeriod = 0.33f;

bool AnyJelly() {
    for (const auto& [coord, slot] : Slot::all)
        if (slot && slot->jelly) return true;
    return false;
}

bool AnyBlock() {
    for (const auto& [coord, slot] : Slot::all)
        if (slot && dynamic_cast<Block*>(slot->block.get())) return true;
    return false;
}

bool EveryCellJammed() {
    size_t cells = 0, jammed = 0;
    for (const auto& [coord, slot] : Slot::all) {
        if (!slot) continue;
        ++cells;
        if (!Jam::GetType(slot.get()).empty()) ++jammed;
    }
    return jammed == cells;
}

// A chip on its way out may already have left its cell, so the whole scene is searched.
bool AnyChipDestroying(const engine::Scene* scene) {
    for (const Chip* chip : scene->FindObjectsOfType<Chip>())
        if (chip->destroying) return true;
    return false;
}
}  // namespace

std::function<bool()> GoalsLimits::GoalTest(FieldTarget target) const {
    engine::Ref<const SessionAssistant> self = &s_;
    switch (target) {
        case FieldTarget::None:
            return [] { return true; };
        case FieldTarget::Jelly:
            return [] { return !AnyJelly(); };
        case FieldTarget::Block:
            return [] { return !AnyBlock(); };
        case FieldTarget::Color:
            return [self] {
                return self && std::none_of(self->countOfEachTargetCount.begin(),
                                            self->countOfEachTargetCount.end(),
                                            [](int32_t left) { return left > 0; });
            };
        case FieldTarget::SugarDrop:
            // A collected drop still tumbling off the board counts as on it until it is gone.
            return [self] {
                return self &&
                       self->targetSugarDropsCount >= CurrentLevel().targetSugarDropsCount &&
                       self->scene()->FindObjectsOfType<SugarChip>().empty();
            };
        case FieldTarget::Jam:
            return [] { return EveryCellJammed(); };
    }
    return [] { return false; };
}

Routine GoalsLimits::TargetSession(std::function<bool()> success, std::function<bool()> failed) {
    SessionAssistant& s = s_;
    s.reachedTheTarget = false;
    co_await NextFrame();
    Status("Target", "Began.");
    const LevelProfile& level = CurrentLevel();
    const int32_t firstStar = level.firstStarScore;
    const int32_t scoreTarget =
        level.target == FieldTarget::None ? level.thirdStarScore : level.firstStarScore;
    auto failing = [&failed] { return failed && failed(); };
    auto won = [&] { return s.score >= firstStar && success() && !failing(); };

    while (!s.outOfLimit && (s.score < scoreTarget || !success()) && !failing()) {
        Status("Target", "Playing.");
        co_await Seconds(kGoalCheckPeriod);
        if (GetResource() == 0 && won()) s.reachedTheTarget = true;
    }
    if (won()) s.reachedTheTarget = true;
    s.targetRoutineIsOver = true;
    Status("Target", "Complete.");
}

// The offer page, once the panels are still (a page asked for while a panel moves is not
// shown), and then the player's answer. A game without the offer page cannot ask: the
// offer counts as declined.
Routine GoalsLimits::Offer(const char* limitation) {
    if (!PageExists("NoMoreMoves")) co_return;
    while (PanelsAnimating())
        co_await NextFrame();
    ShowPage("NoMoreMoves");
    Shot("NoMoreMoves");
    SessionAssistant& s = s_;
    s.wait = true;
    Status("Limitation", "Out of limit. Extra resources offer.");
    SessionEvents::Fire(&SessionEvents::onOffer, std::string(limitation));
    while (s.wait)
        co_await Seconds(0.5f);
}

Routine GoalsLimits::MovesLimitation() {
    SessionAssistant& s = s_;
    Status("Limitation", "Began.");
    s.outOfLimit = false;
    while (true) {
        if (s.movesCount <= 0) {
            Status("Limitation", "Waiting is over.");
            co_await s.WaitForQuiet(1);
            break;
        }
        Status("Limitation", "Began.");
        co_await Seconds(1);
        if (s.movesCount > 0) continue;

        Status("Limitation", "Out of limit. Waiting for destoying.");
        co_await s.WaitForQuiet(1);
        while (AnyChipDestroying(s.scene()))
            co_await s.WaitForQuiet(1);
        if (s.reachedTheTarget) continue;
        co_await Offer("Moves");
    }
    s.outOfLimit = true;
    s.limitationRoutineIsOver = true;
    Status("Limitation", "End. Out of limit: True");
}

// Whole seconds, the first taken off as the level starts. The clock runs only at the
// normal game speed: a paused or slowed game keeps its time.
Routine GoalsLimits::TimeLimitation() {
    SessionAssistant& s = s_;
    Status("Limitation", "Began.");
    s.outOfLimit = false;
    while (true) {
        if (s.timeLeft <= 0 || s.targetRoutineIsOver) {
            Status("Limitation", "Waiting is over.");
            co_await s.WaitForQuiet(1);
            break;
        }
        Status("Limitation", "Began.");
        if (engine::Time::timeScale == 1) s.timeLeft -= 1;
        s.timeLeft = std::max(s.timeLeft, 0.0f);
        if (s.timeLeft <= kTimeWarning) Shot("TimeWarrning");
        co_await Seconds(1);
        if (s.timeLeft > 0) continue;

        Status("Limitation", "Out of limit. Waiting for destoying.");
        co_await s.WaitForQuiet(1);
        while (AnyChipDestroying(s.scene()))
            co_await s.WaitForQuiet(1);
        if (s.reachedTheTarget) continue;
        co_await Offer("Time");
    }
    s.outOfLimit = s.timeLeft <= 0;
    s.limitationRoutineIsOver = true;
    Status("Limitation", std::string("End. Out of limit: ") + (s.outOfLimit ? "True" : "False"));
}

float GoalsLimits::GetResource() const {
    const LevelProfile& level = CurrentLevel();
    float left = 0;
    switch (level.limitation) {
        case Limitation::Time:
            left = s_.timeLeft;
            break;
        case Limitation::Moves:
            left = static_cast<float>(s_.movesCount);
            break;
        default:
            return 1;
    }
    // A level without a limit has nothing to share out: all of it is left until it is gone.
    if (level.limit <= 0) return left > 0 ? 1.0f : 0.0f;
    return left / static_cast<float>(level.limit);
}

// Each offer button takes only the item of the level's own limit: moves for a timed level
// (or seconds for a move-limited one) would spend the item for nothing.
void GoalsLimits::AddExtraMoves() {
    UserProfile* profile = Profile();
    if (!s_.isPlaying || CurrentLevel().limitation != Limitation::Moves) return;
    if (!profile || (*profile)["move"] < 1) return;
    --(*profile)["move"];
    ItemCounter::RefreshAll();
    s_.movesCount += kExtraMoves;
    Continue();
}

void GoalsLimits::AddExtraTime() {
    UserProfile* profile = Profile();
    if (!s_.isPlaying || CurrentLevel().limitation != Limitation::Time) return;
    if (!profile || (*profile)["time"] < 1) return;
    --(*profile)["time"];
    ItemCounter::RefreshAll();
    s_.timeLeft += kExtraSeconds;
    Continue();
}

void GoalsLimits::Continue() {
    ShowPage("Field");
    s_.wait = false;
}

// The stars go by the shown score rather than the score itself, so that each one is won in
// the frame the bar reaches it; the bar stops at the third star's score.
int32_t GoalsLimits::RaiseStars(double shownScore) {
    const LevelProfile& level = CurrentLevel();
    const double shown = std::min(shownScore, static_cast<double>(level.thirdStarScore));
    const int32_t before = s_.stars;
    s_.stars = std::max(before, StarRule::Count(level, shown));
    return before;
}

}  // namespace session
