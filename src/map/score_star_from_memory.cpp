/*
 * Each refresh reads the registry and the profile again and turns the star count into one picture
 * for both targets; no count is kept, so a changed score needs another Resresh to show.
 */
#include "map/score_star_from_memory.h"

#include "engine/component_registry.h"
#include "level/level.h"
#include "progression/profile_assistant.h"
#include "progression/star_rule.h"

DEWDROP_COMPONENT(ScoreStarFromMemory)

int ScoreStarFromMemory::HowManyStars(int32_t level) {
    auto found = Level::all.find(level);
    // A key may hold an empty pointer, which must not reach the dereference below.
    if (found == Level::all.end() || !found->second) return 0;
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (!keeper || !keeper->local_profile) return 0;
    const int32_t score = keeper->local_profile->GetScore(level);
    return StarRule::Count(*found->second, score);
}

void ScoreStarFromMemory::Resresh() {
    const std::string* picture = nullptr;
    switch (HowManyStars()) {
        case 3:
            picture = &threeStar;
            break;
        case 2:
            picture = &twoStar;
            break;
        case 1:
            picture = &oneStar;
            break;
        default:
            break;
    }
    // Two stars with an empty twoStar show nothing, just like 0 stars.
    const bool shown = picture && !picture->empty();
    if (engine::Image* i = image.get()) {
        i->SetEnabled(shown);
        if (shown) i->sprite = *picture;
    }
    // The image is disabled and keeps its old sprite, while the renderer stays enabled, so its
    // sprite must be emptied.
    if (engine::SpriteRenderer* r = srenderer.get()) r->sprite = shown ? *picture : std::string();
}
