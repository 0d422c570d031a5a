#include "session/session_assistant.h"

#include <algorithm>

#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "level/level_profile.h"
#include "session/session_content.h"
#include "session/session_events.h"

DEWDROP_COMPONENT(SessionAssistant)

thread_local engine::Ref<SessionAssistant> SessionAssistant::main;
thread_local std::function<void()> SessionAssistant::onShowLosePopup;

void SessionAssistant::Awake() {
    main = this;
    // The swipe of the player, from the input or a booster, lands in the session's swap.
    Chip::onSwapByPlayer = [](Chip* a, Chip* b, bool onlyForMatching, bool byAI) {
        if (SessionAssistant* session = main.get())
            session->SwapByPlayer(a, b, onlyForMatching, byAI);
    };
    auto file = engine::Resources::Path("project.json");
    engine::ContentErrors errors(file.string());
    SessionContent content = LoadSessionContent(file, errors);
    for (auto& e : errors.list())
        e.warning ? engine::Log::Warning(e.ToString()) : engine::Log::Error(e.ToString());
    combinations = std::move(content.combinations);
    chipInfos = std::move(content.chipInfos);
    blockInfos = std::move(content.blockInfos);
    mixes = std::move(content.mixes);
    SortCombinations();
}

void SessionAssistant::SortCombinations() {
    std::stable_sort(combinations.begin(), combinations.end(),
                     [](const Combinations& a, const Combinations& b) {
                         return a.priority < b.priority;
                     });
}

void SessionAssistant::OnDestroy() {
    if (main.get() == this) main.Reset();
}

void SessionAssistant::Reset() {
    SessionAssistant* s = main.get();
    if (!s) return;
    s->stars = s->eventCount = s->matchCount = s->lastMovementId = s->swapEvent = s->score = 0;
    s->firstChipGeneration = true;
    s->isPlaying = false;
    // Move-limited levels start with twenty moves more than the level names.
    int32_t limit = LevelProfile::main ? LevelProfile::main->limit : 0;
    s->movesCount = limit + 20;
    s->timeLeft = static_cast<float>(limit);
    s->countOfEachTargetCount = {};
    s->creatingSugarTask = 0;
    s->reachedTheTarget = s->outOfLimit = s->targetRoutineIsOver = s->limitationRoutineIsOver =
        false;
    s->iteraction = true;
    // A level left in the middle of a swap must not leave the next one refusing every swap.
    s->swaping = false;
}

void SessionAssistant::StartSession(FieldTarget sessionType, Limitation) {
    StopAllRoutines();
    isPlaying = true;
    const LevelProfile* profile = LevelProfile::main.get();
    if (profile && sessionType == FieldTarget::Color)
        for (int i = 0; i < 6; ++i)
            countOfEachTargetCount[colorMask[i]] = profile->GetTargetCount(i);
    if (profile && sessionType == FieldTarget::SugarDrop) {
        targetSugarDropsCount = 0;
        creatingSugarDropsCount = profile->targetSugarDropsCount;
    }
    SessionEvents::Fire(&SessionEvents::onStart, movesCount, timeLeft, eventCount);
}

float SessionAssistant::GetResource() const {
    const LevelProfile* profile = LevelProfile::main.get();
    if (!profile || profile->limit == 0) return 1;
    switch (profile->limitation) {
        case Limitation::Time:
            return timeLeft / static_cast<float>(profile->limit);
        case Limitation::Moves:
            return static_cast<float>(movesCount) / static_cast<float>(profile->limit);
    }
    return 1;
}

bool SessionAssistant::CanIWait() const {
    return isPlaying && Chip::busyList.empty();
}

const SessionAssistant::ChipInfo* SessionAssistant::GetChipInfo(const std::string& name) const {
    for (const ChipInfo& info : chipInfos)
        if (info.name == name) return &info;
    return nullptr;
}
