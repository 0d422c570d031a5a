// Writes a rendered clip as a 16-bit mono WAV file, to listen to a sound outside the game.
#pragma once

#include <filesystem>

#include "engine/audio/synth.h"

namespace engine {

bool WriteWav(const std::filesystem::path& file, const SoundClip& clip);

}  // namespace engine
