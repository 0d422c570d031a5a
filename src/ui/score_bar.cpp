#include "ui/score_bar.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/math.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_state.h"

DEWDROP_COMPONENT(ScoreBar)

thread_local engine::SceneLocal<engine::Event<StarType>> ScoreBar::onStarGet;

int StarThreshold(const LevelProfile& level, StarType star) {
    switch (star) {
        case StarType::First:
            return level.firstStarScore;
        case StarType::Second:
            return level.secondStarScore;
        case StarType::Third:
            return level.thirdStarScore;
    }
    return level.thirdStarScore;
}

void ScoreBar::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
}

void ScoreBar::OnEnable() {
    if (SessionAssistant* session = SessionAssistant::main.get())
        current = static_cast<float>(session->score);
}

void ScoreBar::Update() {
    SessionAssistant* session = SessionAssistant::main.get();
    const LevelProfile* level = LevelProfile::main.get();
    if (!session || !level) return;
    const float third = static_cast<float>(level->thirdStarScore);
    target = std::min(static_cast<float>(session->score), third);
    // The score only grows within a level: a lower one is a new level, shown from its start.
    if (target < current) current = target;
    current = engine::Mathf::MoveTowards(current, target,
                                         engine::Time::unscaledDeltaTime * third * fillRate);
    if (engine::Slider* s = slider.get()) s->value = third > 0 ? current / third : 0;

    // The level awards the stars by the score the bar shows; the bar shows each new one.
    for (int32_t star = session->RaiseStars(current); star < session->stars; ++star)
        onStarGet.Invoke(static_cast<StarType>(star));
}
