// The sound and the leftover effect that blockers, jelly and jam make when they are hit;
// both do nothing when the sound or the effect is missing.
#pragma once

#include <string>

#include "board/content_assistant.h"
#include "chips/chip.h"
#include "engine/math.h"

inline void BlockerShot(const std::string& sound) {
    if (Chip::onSoundShot) Chip::onSoundShot(sound);
}

inline void LeaveEffect(const std::string& key, engine::Vector3 position) {
    if (key.empty()) return;
    if (ContentAssistant* content = ContentAssistant::main.get()) content->GetItem(key, position);
}
