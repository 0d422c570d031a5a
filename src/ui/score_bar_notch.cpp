#include "ui/score_bar_notch.h"

#include "engine/component_registry.h"
#include "level/level_profile.h"

DEWDROP_COMPONENT(ScoreBarNotch)

void ScoreBarNotch::OnEnable() {
    const LevelProfile* level = LevelProfile::main.get();
    engine::RectTransform* r = rect.get();
    if (!level || !r || level->thirdStarScore <= 0) return;
    const float share =
        static_cast<float>(StarThreshold(*level, star)) / static_cast<float>(level->thirdStarScore);
    // The notch ends at the threshold: its width is taken off.
    r->anchoredPosition.x = share * r->parentRect().width - r->rect().width;
}
