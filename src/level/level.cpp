/*
 * Fills the level registry from scene components or direct calls, and turns a chosen number into
 * the current profile and the page to open.
 */
#include "level/level.h"

#include "engine/scene.h"
#include "engine/transform.h"
#include "progression/profile_assistant.h"
#include "session/stage.h"

bool Level::Register(std::shared_ptr<LevelProfile> profile, int number) {
    if (!profile) return false;
    // Written before the insert, so a profile turned down as a duplicate still carries this
    // number.
    profile->level = number;
    return all.emplace(number, std::move(profile)).second;
}

void Level::Awake() {
    Register(profile, transform()->GetSiblingIndex() + 1);
    engine::Destroy(gameObject());
}

void Level::LoadLevel(int key) {
    if (Stage::Busy()) return;
    auto found = all.find(key);
    if (found == all.end()) return;
    LevelProfile::main = found->second;
    ProfileAssistant* keeper = ProfileAssistant::main.get();
    const int lives =
        keeper && keeper->local_profile ? keeper->local_profile->GetItemCount("life") : 0;
    Stage::ShowPage(lives < 1 ? "NotEnoughLifes" : "LevelSelectedPopup");
}
