#include "level/level.h"

#include "engine/scene.h"
#include "engine/transform.h"

bool Level::Register(std::shared_ptr<LevelProfile> profile, int number) {
    if (!profile) return false;
    profile->level = number;
    return all.emplace(number, std::move(profile)).second;
}

void Level::Awake() {
    Register(profile, transform()->GetSiblingIndex() + 1);
    engine::Destroy(gameObject());
}
