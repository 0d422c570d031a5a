// The life of one level: its reset and start, the judge that waits for the goal or the
// limit routine to end and then runs the win or the loss sequence, the ways from one level
// to the next or back to the map, and the developer's shortcuts in the debug console.
#include "session/life_cycle.h"

#include <algorithm>

#include "blockers/block.h"
#include "blockers/illness_routine.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/preferences.h"
#include "level/level.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "session/session_assistant.h"
#include "session/session_events.h"
#include "session/stage.h"

using engine::NextFrame;
using engine::RealSeconds;
using engine::Routine;
using engine::Seconds;
using Tamsel::Utils::Utils;

thread_local engine::SceneLocal<SessionAssistant::Links> SessionAssistant::links;

namespace {
// The level that is won by its sugar counter reading "4/4".
constexpr int32_t kSugarCounterLevel = 18;
constexpr const char* kSugarCounterWin = "4/4";
// A level allows this many moves more than its authored limit.
constexpr int32_t kExtraMovesAtStart = 20;
}  // namespace

namespace session_life {

const LevelProfile& CurrentLevel() {
    static const LevelProfile none;
    return LevelProfile::main ? *LevelProfile::main : none;
}

UserProfile* Profile() {
    ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (!keeper || !keeper->local_profile) return nullptr;
    return &*keeper->local_profile;
}

void ShowPage(const std::string& name) {
    Stage::ShowPage(name);
}

bool PanelsAnimating() {
    return Stage::Busy();
}

bool PageExists(const std::string& name) {
    return Stage::HasPage(name);
}

// Through the chips' sound hook, which the sound manager fills (and tests listen on).
void Shot(const std::string& name) {
    if (Chip::onSoundShot) Chip::onSoundShot(name);
}

void DebugValue(const std::string& name, const std::string& value) {
    Stage::DebugLog(name, "Session", value);
}

void Status(const std::string& routine, const std::string& text) {
    DebugValue("Status (" + routine + ")", text);
}

}  // namespace session_life

using namespace session_life;

namespace {

void RemoveField() {
    if (FieldAssistant* field = FieldAssistant::main.get()) field->RemoveField();
}

// The spin wheel's two faces: the one after level 1, or the daily one.
void ShowWheel(bool afterFirstLevel) {
    FieldAssistant* field = FieldAssistant::main.get();
    if (!field) return;
    if (field->WheelWin) field->WheelWin->SetActive(!afterFirstLevel);
    if (field->WheelWin2) field->WheelWin2->SetActive(afterFirstLevel);
}

engine::Text* SugarRecord() {
    FieldAssistant* field = FieldAssistant::main.get();
    return field ? field->SugarRecord.get() : nullptr;
}

// The field view's hiding slide; over at once without a field view.
Routine HideFieldRoutine() {
    if (SessionAssistant::links.hideFieldRoutine)
        co_await SessionAssistant::links.hideFieldRoutine();
}

bool FieldShowing() {
    return SessionAssistant::links.fieldShowing && SessionAssistant::links.fieldShowing();
}

void HideField() {
    if (SessionAssistant::links.hideField) SessionAssistant::links.hideField();
}

int32_t CountBlocks() {
    int32_t count = 0;
    for (const auto& [coord, slot] : Slot::all)
        if (slot && dynamic_cast<Block*>(slot->block.get())) ++count;
    return count;
}

int32_t CountJellies() {
    int32_t count = 0;
    for (const auto& [coord, slot] : Slot::all)
        if (slot && slot->jelly) ++count;
    return count;
}

}  // namespace

void SessionAssistant::Reset() {
    if (SessionAssistant* session = main.get()) session->life_.Reset();
}

void session::LifeCycle::Reset() {
    SessionAssistant& s = s_;
    s.stars = s.eventCount = s.matchCount = s.lastMovementId = s.swapEvent = s.score = 0;
    s.firstChipGeneration = true;
    s.isPlaying = false;
    const int32_t limit = CurrentLevel().limit;
    s.movesCount = limit + kExtraMovesAtStart;
    s.timeLeft = static_cast<float>(limit);
    s.countOfEachTargetCount = {};
    s.creatingSugarTask = 0;
    s.reachedTheTarget = s.outOfLimit = s.targetRoutineIsOver = s.limitationRoutineIsOver = false;
    s.iteraction = true;
    // A level left during the offer or in the middle of a swap must not start the next one
    // with the offer open or with a swap that never ends (no swap could start again).
    s.wait = false;
    s.swaping = false;
}

void SessionAssistant::StartSession(FieldTarget sessionType, Limitation limitationType) {
    StopAllRoutines();
    EndBonus();  // a bonus stopped with the routines is over
    if (links.placeCamera) links.placeCamera({0, 10, -10}, 5);
    isPlaying = true;
    blockCountTotal = CountBlocks();
    SessionEvents::Fire(&SessionEvents::onStart, static_cast<int>(movesCount), timeLeft,
                        static_cast<int>(eventCount));

    if (limitationType == Limitation::Time)
        StartRoutine(TimeLimitation());
    else if (limitationType == Limitation::Moves)
        StartRoutine(MovesLimitation());

    const LevelProfile& level = CurrentLevel();
    switch (sessionType) {
        case FieldTarget::Jelly:
            jellyCountTotal = CountJellies();
            break;
        case FieldTarget::Color:
            for (int i = 0; i < 6; ++i)
                countOfEachTargetCount[std::clamp(colorMask[i], 0, 5)] = level.GetTargetCount(i);
            break;
        case FieldTarget::SugarDrop:
            Stage::DebugLog("Call", "N/A", "Call");
            targetSugarDropsCount = 0;
            creatingSugarDropsCount = level.targetSugarDropsCount;
            break;
        default:
            break;
    }
    StartRoutine(TargetSession(GoalTest(sessionType), nullptr));

    StartRoutine(BaseSession());
    StartRoutine(ShowingHintRoutine());
    StartRoutine(ShuffleRoutine());
    StartRoutine(FindingSolutionsRoutine());
    StartRoutine(IllnessRoutine(this));

    if (links.showField) links.showField();
    ShowPage("Field");
}

// The end-of-level judge. Level 18 is won only by its sugar counter (Update); there the end
// of the goal routine decides nothing, but a limit that runs out ends the level as anywhere
// else, so the level can always end.
Routine session::LifeCycle::BaseSession() {
    SessionAssistant& s = s_;
    const int32_t levelNumber = CurrentLevel().level;
    const bool sugarCounterLevel = levelNumber == kSugarCounterLevel;
    Status("Base", "Began.");
    while (!s.limitationRoutineIsOver && (sugarCounterLevel || !s.targetRoutineIsOver))
        co_await NextFrame();
    Status("Base", "Waiting is over.");

    if (!s.reachedTheTarget) {
        Status("Base", "Session failed. Clearing.");
        co_await HideFieldRoutine();
        RemoveField();
        // The lose page is the only way on from here: it must not be asked for while a panel
        // moves, when it would not be shown.
        while (PanelsAnimating())
            co_await NextFrame();
        ShowLosePopup();
        Status("Base", "Session failed. End.");
        co_return;
    }

    s.iteraction = false;
    Status("Base", "Session completed. Waiting the cutscene.");
    Status("Base", "Session completed. Target is reached.");
    co_await Seconds(0.2f);
    ShowPage("TargetIsReached");
    Shot("TargetIsReached");
    std::function<bool()> panelsStill = [] { return !PanelsAnimating(); };
    co_await Utils::WaitFor(panelsStill, 0.4f);

    ShowPage("Field");
    Status("Base", "Session completed. Bonus matching.");
    co_await s.BurnLastMovesToPowerups();

    co_await s.WaitForQuiet(1);
    Status("Base", "Session completed. Clearing.");
    co_await HideFieldRoutine();
    RemoveField();
    if (levelNumber == 1 && PageExists("SpinWheel")) {
        // The spin wheel comes first; its close button leads on to the win sequence.
        while (PanelsAnimating())
            co_await NextFrame();
        ShowPage("SpinWheel");
        ShowWheel(true);
    } else {
        s.StartRoutine(YouWinRoutine());
    }
    Status("Base", "Session completed. End.");
}

// The condition is a named local: a lambda made inside the awaited expression would be
// destroyed twice when the level is abandoned while this waits (a fault of the compiler).
Routine SessionAssistant::WaitForQuiet(float seconds) {
    engine::Ref<SessionAssistant> self = this;
    std::function<bool()> quiet = [self] { return self && self->CanIWait(); };
    co_await Utils::WaitFor(quiet, seconds);
}

Routine session::LifeCycle::YouWinRoutine() {
    SessionAssistant& s = s_;
    Shot("YouWin");
    engine::Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
    s.isPlaying = false;

    const int32_t levelNumber = CurrentLevel().level;
    // Whether this is a new best is read from the stored best before the score is recorded.
    bool newBest = false;
    if (UserProfile* profile = Profile()) {
        ++(*profile)["life"];
        if (profile->current_level == levelNumber && Level::all.count(levelNumber + 1))
            ++profile->current_level;
        newBest = profile->GetScore(levelNumber) < s.score;
        profile->SetScore(levelNumber, s.score);
        ItemCounter::RefreshAll();
    }
    HideField();

    co_await NextFrame();
    while (PanelsAnimating())
        co_await NextFrame();
    ShowPage(newBest && PageExists("YouWinBestScore") ? "YouWinBestScore" : "YouWin");
    if (ProfileAssistant* keeper = ProfileAssistant::main.get()) keeper->TryToSaveProfile("YouWin");
}

void session::LifeCycle::ShowLosePopup() {
    Shot("YouLose");
    s_.isPlaying = false;
    HideField();
    ShowPage("YouLose");
}

void session::LifeCycle::ShowYouWinPopup() {
    UserProfile* profile = Profile();
    const int32_t levelNumber = CurrentLevel().level;
    if (profile && profile->GetScore(levelNumber) >= s_.score) {
        ShowPage("YouWin");
        return;
    }
    if (profile) profile->SetScore(levelNumber, s_.score);
    ShowPage("YouWinBestScore");
}

void session::LifeCycle::Close() {
    s_.StartRoutine(YouWinRoutine());
    ShowWheel(false);
    if (FieldAssistant* field = FieldAssistant::main.get()) field->SpinWheelOff();
}

// Leaving for another level first stops what is left of the level in play: its routines
// would otherwise go on judging a board that is being removed.
void session::LifeCycle::PlayNextLevel() {
    if (PanelsAnimating()) return;
    s_.StopAllRoutines();
    s_.EndBonus();
    s_.StartRoutine(LevelChangeRoutine(CurrentLevel().level + 1));
}

void session::LifeCycle::RestartLevel() {
    if (PanelsAnimating()) return;
    s_.StopAllRoutines();
    s_.EndBonus();
    s_.StartRoutine(LevelChangeRoutine(CurrentLevel().level));
}

void session::LifeCycle::Quit() {
    s_.StopAllRoutines();
    s_.EndBonus();
    s_.StartRoutine(QuitRoutine());
}

Routine session::LifeCycle::LevelChangeRoutine(int32_t n) {
    co_await QuitRoutine();
    while (PanelsAnimating())
        co_await NextFrame();
    auto& links = SessionAssistant::links;
    std::vector<int32_t> locations;
    if (links.locationLevelNumbers) locations = links.locationLevelNumbers();
    if (links.applyBackground) links.applyBackground(FindLocation(locations, n));
    Level::LoadLevel(n);
}

int32_t session::LifeCycle::FindLocation(const std::vector<int32_t>& locationLevelNumbers,
                                         int32_t n) {
    int32_t location = 0;
    for (size_t i = 0; i < locationLevelNumbers.size(); ++i) {
        if (locationLevelNumbers[i] >= n) break;
        location = static_cast<int32_t>(i);
    }
    return location;
}

// Back to the map. The last wait is on real time: a level quit from the pause page may
// still have the game's clock stopped.
Routine session::LifeCycle::QuitRoutine() {
    while (PanelsAnimating())
        co_await NextFrame();
    s_.isPlaying = false;
    if (FieldShowing()) {
        ShowPage("Field");
        co_await HideFieldRoutine();
        RemoveField();
        while (PanelsAnimating())
            co_await NextFrame();
    }
    ShowPage("Loading");
    while (PanelsAnimating())
        co_await NextFrame();
    co_await RealSeconds(0.5f);
    ShowPage("LevelList");
}

void SessionAssistant::OnApplicationPause(bool /*paused*/) {
    if (isPlaying) ShowPage("Pause");
}

void SessionAssistant::Start() {
    // A shuffle that cannot make a playable board ends the level with the lose sequence.
    onShowLosePopup = [] {
        if (SessionAssistant* session = main.get()) session->ShowLosePopup();
    };
    AddDebugActions();
}

void SessionAssistant::Update() {
    life_.WatchSugarCounter();
    FastForwardOnInput();
    DebugValue("Busy", std::to_string(Chip::busyList.size()));
    DebugValue("Can I Wait", CanIWait() ? "True" : "False");
}

// Level 18 is won the moment its sugar counter reads "4/4". The level's own routines stop
// there, so that its judge and its limit cannot end it a second time; once the level is
// over the counter decides nothing.
void session::LifeCycle::WatchSugarCounter() {
    engine::Text* sugarRecord = SugarRecord();
    if (s_.isPlaying && CurrentLevel().level == kSugarCounterLevel && sugarRecord &&
        sugarRecord->text == kSugarCounterWin) {
        s_.StopAllRoutines();
        s_.EndBonus();
        s_.StartRoutine(YouWinRoutine());
        sugarRecord->text = "0/0";
    }
}

void SessionAssistant::AddDebugActions() {
    engine::Ref<SessionAssistant> self = this;
    Stage::DebugAction("Complete the level", [self] {
        if (!self || !self->isPlaying) return;
        self->movesCount = 0;
        self->timeLeft = 0;
        self->reachedTheTarget = true;
        self->score = CurrentLevel().thirdStarScore;
    });
    Stage::DebugAction("Fail the level", [self] {
        if (!self || !self->isPlaying) return;
        self->reachedTheTarget = false;
        self->movesCount = 0;
        self->timeLeft = 0;
        self->limitationRoutineIsOver = true;
    });
    Stage::DebugAction("Add a bomb", [self] {
        if (!self || !self->isPlaying) return;
        std::vector<std::string> kinds;
        for (const ChipInfo& info : self->chipInfos)
            if (info.name != "SimpleChip" && info.name != "Sugar" && info.name != "Stone")
                kinds.push_back(info.name);
        FieldAssistant* field = FieldAssistant::main.get();
        if (kinds.empty() || !field) return;
        field->AddPowerup(Utils::GetRandom(kinds));
    });
}
