// What a sound device offers the game: effects started over each other and one looping
// music stream, with volumes and a mute switch. Audio (audio.h) is the way in for game code.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/sound_bank.h"

namespace engine {

class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;
    virtual const char* name() const = 0;  // "sdl", "null"
    // Starts the clip once, over whatever is playing. `volume` is the shot's own, 0 to 1; the
    // output multiplies it by the effects volume. The clip's PCM is rendered when the output
    // asks for it (ClipSlot::get), which an output that sounds nothing never does.
    virtual void PlayEffect(const std::string& name, int clipIndex, const ClipSlot& clip,
                            float volume) = 0;
    // Replaces the music with the clip, looping, rising from silence over `fadeSeconds`.
    virtual void PlayMusic(const std::string& name, const ClipSlot& clip, float fadeSeconds) = 0;
    virtual void StopMusic(float fadeSeconds) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetEffectsVolume(float volume) = 0;
    // Silences both music and effects (the --mute switch); the volumes are kept.
    virtual void SetMuted(bool muted) = 0;
};

}  // namespace engine
