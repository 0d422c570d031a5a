/*
 * Picks one of two phrase keys from the session's score and hands it to the label on the same
 * object, using farKey when session or level is absent.
 */
#include "ui/lose_text.h"

#include "engine/component_registry.h"
#include "level/level_profile.h"
#include "session/session_state.h"
#include "ui/dina_label.h"

DEWDROP_COMPONENT(LoseText)

bool LoseText::CameClose(const LevelProfile& level, int32_t score) {
    if (score <= 0) return false;
    // Widened before doubling so a large score cannot overflow. For a first star at 1001, 500
    // fails and 501 passes.
    return static_cast<int64_t>(score) * 2 >= level.firstStarScore;
}

void LoseText::Refresh() {
    DinaLabel* label = GetComponent<DinaLabel>();
    if (!label) return;
    const SessionAssistant* session = SessionAssistant::main.get();
    const LevelProfile* level = LevelProfile::main.get();
    const bool close = session && level && CameClose(*level, session->score);
    label->key = close ? closeKey : farKey;
    label->UpdateLabel();
}
