// The desktop sound output: SDL2_mixer with one reserved channel for the music loop and a
// pool of channels for effects. This header keeps SDL out of its users.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine {

// Opens the default sound device; null with the reason in `why` when there is none (no
// sound card, or SDL_AUDIODRIVER names a driver that does not work here).
std::unique_ptr<IAudioOutput> OpenSdlAudio(std::string& why);

}  // namespace engine
