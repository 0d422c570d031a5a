/*
 * Polls a score against one star threshold and swaps the picture once when it is reached. Enabling
 * resets the star to its empty look; updates then test it at intervals until it fills, after which
 * they return at once until the next enabling.
 */
#include "ui/score_star.h"

#include "engine/component_registry.h"
#include "engine/time.h"
#include "level/level_profile.h"
#include "progression/profile_assistant.h"
#include "progression/star_rule.h"
#include "session/session_state.h"

DEWDROP_COMPONENT(ScoreStar)

void ScoreStar::Awake() {
    image = GetComponent<engine::Image>();
    anim = GetComponent<engine::Animation>();
}

void ScoreStar::OnEnable() {
    lastUpdate = 0;
    filled = false;
    if (engine::Animation* a = anim.get()) a->SetEnabled(false);
    engine::Image* img = image.get();
    if (!img) return;
    img->sprite = emptyStar;
    // An empty sprite name hides the image altogether; Update turns it back on when the star
    // fills.
    img->SetEnabled(!emptyStar.empty());
}

bool ScoreStar::Score(int& value) const {
    if (fromCurrentScore) {
        const SessionAssistant* session = SessionAssistant::main.get();
        if (!session) return false;
        value = session->score;
        return true;
    }
    // The stored record is looked up by level number, so it needs both a loaded profile and a
    // chosen level.
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (!keeper || !keeper->local_profile || !LevelProfile::main) return false;
    value = keeper->local_profile->GetScore(LevelProfile::main->level);
    return true;
}

void ScoreStar::Update() {
    if (filled) return;
    const float now = engine::Time::unscaledTime;
    // With a period of 0.5, a check at 10.0 makes the next one due at 10.5. The time is noted even
    // if no score is available, so a failed check also waits.
    if (now - lastUpdate < updatePeriod) return;
    lastUpdate = now;
    int score = 0;
    if (!LevelProfile::main || !Score(score)) return;
    filled = StarRule::Reached(score, StarThreshold(*LevelProfile::main, starType));
    if (engine::Animation* a = anim.get()) a->SetEnabled(filled);
    if (!filled) return;
    if (engine::Image* img = image.get()) {
        img->sprite = fullStar;
        img->SetEnabled(true);
    }
}
