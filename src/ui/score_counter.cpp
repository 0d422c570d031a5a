/*
 * Chases the session's score with a displayed value that lags behind it. Enabling snaps both to
 * the score, so nothing rolls on opening; each later frame reads the score again, moves the value
 * a step closer and rewrites the label.
 */
#include "ui/score_counter.h"

#include <string>

#include "engine/component_registry.h"
#include "engine/math.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "session/session_state.h"
#include "ui/score_bar.h"

DEWDROP_COMPONENT(ScoreCounter)

void ScoreCounter::Awake() {
    if (!label) label = GetComponent<engine::Text>();
}

void ScoreCounter::OnEnable() {
    if (SessionAssistant* session = SessionAssistant::main.get()) {
        current = target = static_cast<float>(session->score);
        Show();
    }
}

void ScoreCounter::Update() {
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) return;
    target = static_cast<float>(session->score);
    // A lower score is a new level: count from its start.
    if (target < current) current = target;
    const float third =
        LevelProfile::main ? static_cast<float>(LevelProfile::main->thirdStarScore) : 0.0f;
    // The step is a share of the third-star score per real second, so time scale doesn't slow the
    // roll. With no level or a threshold of 0 the step would be zero and the number would stick,
    // hence the jump.
    current = third > 0 ? engine::Mathf::MoveTowards(
                              current, target,
                              engine::Time::unscaledDeltaTime * third * ScoreBar::fillRate)
                        : target;
    Show();
}

void ScoreCounter::Show() {
    if (engine::Text* t = label.get()) t->text = std::to_string(engine::Mathf::RoundToInt(current));
}
