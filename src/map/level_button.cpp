#include "map/level_button.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "level/level.h"
#include "map/map_location.h"
#include "progression/profile_assistant.h"

DEWDROP_COMPONENT(LevelButton)

namespace {
int32_t CurrentLevel() {
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    return keeper && keeper->local_profile ? keeper->local_profile->current_level : 1;
}
}  // namespace

void LevelButton::Initialize() {
    if (ScoreStarFromMemory* s = stars.get()) {
        s->level = level;
        s->Resresh();
    }
    if (engine::TextRenderer* t = level_number.get()) t->text = std::to_string(level);
    // The pulse scales the face; a button that stops pulsing must not keep a half-grown face.
    if (engine::Transform* bg = transform()->Find("BG")) bg->localScale = engine::Vector3::one();
    const bool current = level == CurrentLevel();
    // The glow behind the face belongs to the pulse; a stopped pulse leaves none.
    if (engine::Transform* glow = transform()->Find("Glow")) glow->gameObject()->SetActive(current);
    if (engine::Animation* a = anim.get()) {
        if (current)
            a->Play(currentClip);
        else
            a->Stop();
    }
    if (IsLocked())
        Lock();
    else
        Unlock();
}

bool LevelButton::IsLocked() const {
    return CurrentLevel() < level;
}

void LevelButton::Lock() {
    if (engine::SpriteRenderer* face = background.get()) face->sprite = locked_sprite;
    if (ScoreStarFromMemory* s = stars.get()) s->gameObject()->SetActive(false);
}

void LevelButton::Unlock() {
    size_t k = 0;
    auto found = Level::all.find(level);
    if (found != Level::all.end() && found->second) {
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i] == found->second->target) {
                k = i;
                break;
            }
    }
    if (engine::SpriteRenderer* face = background.get())
        if (k < sprites.size()) face->sprite = sprites[k];
    if (ScoreStarFromMemory* s = stars.get()) s->gameObject()->SetActive(true);
}

void LevelButton::OnClick() {
    // Even a locked button shows its section's scenery behind the next level played.
    if (MapLocation* location = gameObject()->GetComponentInParent<MapLocation>())
        location->ApplyBackground();
    if (IsLocked()) return;
    Level::LoadLevel(level);
}
