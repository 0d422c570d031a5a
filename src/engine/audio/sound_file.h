// A sound file of assets/sounds/ as authored: one effect (or a few variants of it, picked at
// random by the game) or a music loop of note patterns. Reading checks every field and
// reports problems with their JSON path, so a typo never turns into silence unnoticed.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/content_error.h"

namespace engine {

struct SoundDesc {
    bool music = false;
    std::vector<Effect> clips;  // effects: the variants
    Music loop;                 // music
};

// Nothing when the file has errors (they are in `errors`); warnings alone still load.
std::optional<SoundDesc> ReadSound(const nlohmann::json& file, ContentErrors& errors);

}  // namespace engine
