/*
 * Holds the session's counters and flags and moves them between idle and playing. Reset puts the
 * state back to its starting values with play off; StartSession then switches play on, loads the
 * level's targets and announces the start. Reset has to run first, because StartSession reports
 * the moves and time it finds and does not set them.
 */
#include "session/session_state.h"

#include "chips/chip.h"
#include "engine/component_registry.h"
#include "level/level_profile.h"
#include "session/session_events.h"

DEWDROP_COMPONENT(SessionAssistant)

thread_local engine::Ref<SessionAssistant> SessionAssistant::main;

void SessionAssistant::Awake() {
    // The session that woke last on this thread is the one Reset works on.
    main = this;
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
}

void SessionAssistant::StartSession(FieldTarget sessionType, Limitation) {
    // Routines left from an earlier run must end before play is switched on, or they would act on
    // the new session.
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

bool SessionAssistant::CanIWait() const {
    // True only while play is on and no chip is listed as busy.
    return isPlaying && Chip::busyList.empty();
}

float SessionAssistant::GetResource() const {
    const LevelProfile* profile = LevelProfile::main.get();
    // A zero limit would be a division by zero below, so it counts as a full resource.
    if (!profile || profile->limit == 0) return 1;
    switch (profile->limitation) {
        case Limitation::Time:
            return timeLeft / static_cast<float>(profile->limit);
        case Limitation::Moves:
            // Can be above 1: a limit of 30 starts with 50 moves, which gives about 1.67.
            return static_cast<float>(movesCount) / static_cast<float>(profile->limit);
    }
    return 1;
}
