// The silent sound output of tests and headless runs: plays nothing and remembers every
// request, so a test can assert that a match played "ChipCrush".
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

class NullAudio : public IAudioOutput {
  public:
    struct Shot {
        std::string name;
        int clip = 0;
        float volume = 1;
    };

    std::vector<Shot> effects;            // every effect started, in order
    std::vector<std::string> musicPlays;  // every music start, in order
    std::string music;                    // the loop playing now, "" when none
    float musicVolume = 1;
    float effectsVolume = 1;
    bool muted = false;

    // How many times the effect was started.
    int Count(const std::string& name) const;
    void Clear();

    const char* name() const override { return "null"; }
    void PlayEffect(const std::string& name, int clipIndex, const ClipSlot& clip,
                    float volume) override;
    void PlayMusic(const std::string& name, const ClipSlot& clip, float fadeSeconds) override;
    void StopMusic(float fadeSeconds) override;
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void SetEffectsVolume(float volume) override { effectsVolume = volume; }
    void SetMuted(bool m) override { muted = m; }
};

}  // namespace engine
