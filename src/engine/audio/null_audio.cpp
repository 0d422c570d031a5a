/*
 * Records effects and music starts in lists that tests can read, and ignores the clip slots, so it
 * never causes a rendering.
 */
#include "engine/audio/null_audio.h"

#include <algorithm>

namespace engine {

int NullAudio::Count(const std::string& name) const {
    return int(std::count_if(effects.begin(), effects.end(),
                             [&](const Shot& s) { return s.name == name; }));
}

// The current loop, the volumes and the mute flag stay as they are.
void NullAudio::Clear() {
    effects.clear();
    musicPlays.clear();
}

void NullAudio::PlayEffect(const std::string& name, int clipIndex, const ClipSlot&, float volume) {
    effects.push_back({name, clipIndex, volume});
}

void NullAudio::PlayMusic(const std::string& name, const ClipSlot&, float) {
    music = name;
    musicPlays.push_back(name);
}

void NullAudio::StopMusic(float) {
    music.clear();
}

}  // namespace engine
