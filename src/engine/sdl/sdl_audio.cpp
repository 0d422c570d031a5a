#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/sdl/system_allocations.h"

namespace engine {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectGroup = 1;
constexpr int kChannels = 24;  // one for music, the rest for effects over each other

// A clip converted to the device's format (16-bit stereo); SDL_mixer plays straight from
// the buffer, so it lives as long as the chunk.
struct Converted {
    std::shared_ptr<const SoundClip> source;  // keeps the key's clip alive
    std::vector<Sint16> pcm;
    Mix_Chunk* chunk = nullptr;
};

class SdlAudio : public IAudioOutput {
  public:
    SdlAudio() {
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);
        Mix_GroupChannels(1, kChannels - 1, kEffectGroup);
        shotVolume_.assign(kChannels, 1.0f);
        Mix_Volume(-1, 0);
    }

    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : cache_)
            Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "sdl"; }

    void PlayEffect(const std::string&, int, const ClipSlot& clip, float volume) override {
        // A muted effect would be over long before anyone could unmute: it is not started,
        // and its clip is not rendered for it.
        if (muted_) return;
        Mix_Chunk* chunk = Chunk(clip.get());
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) {
            // Every channel busy: the oldest effect gives way to the new one.
            int oldest = Mix_GroupOldest(kEffectGroup);
            if (oldest < 0) return;
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
        if (channel < 0 || channel >= kChannels) return;
        shotVolume_[size_t(channel)] = volume;
        ApplyEffectVolume(channel);
    }

    void PlayMusic(const std::string&, const ClipSlot& clip, float fadeSeconds) override {
        Mix_HaltChannel(kMusicChannel);
        // Muted, the loop waits unrendered and starts when the sound comes back on.
        waitingMusic_ = muted_ ? clip : ClipSlot();
        if (muted_) return;
        StartMusic(clip, fadeSeconds);
    }

    void StartMusic(const ClipSlot& clip, float fadeSeconds) {
        Mix_Chunk* chunk = Chunk(clip.get());
        if (!chunk) return;
        ApplyMusicVolume();
        if (fadeSeconds > 0)
            Mix_FadeInChannel(kMusicChannel, chunk, -1, int(fadeSeconds * 1000));
        else
            Mix_PlayChannel(kMusicChannel, chunk, -1);
    }

    void StopMusic(float fadeSeconds) override {
        waitingMusic_ = ClipSlot();
        if (fadeSeconds > 0)
            Mix_FadeOutChannel(kMusicChannel, int(fadeSeconds * 1000));
        else
            Mix_HaltChannel(kMusicChannel);
    }

    void SetMusicVolume(float volume) override {
        musicVolume_ = volume;
        ApplyMusicVolume();
    }

    void SetEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (int c = 1; c < kChannels; ++c)
            ApplyEffectVolume(c);
    }

    void SetMuted(bool muted) override {
        muted_ = muted;
        if (!muted && !waitingMusic_.empty()) StartMusic(std::exchange(waitingMusic_, {}), 0);
        ApplyMusicVolume();
        for (int c = 1; c < kChannels; ++c)
            ApplyEffectVolume(c);
    }

  private:
    static int MixVolume(float v) {
        return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    }

    void ApplyMusicVolume() { Mix_Volume(kMusicChannel, muted_ ? 0 : MixVolume(musicVolume_)); }
    void ApplyEffectVolume(int channel) {
        Mix_Volume(channel, muted_ ? 0 : MixVolume(shotVolume_[size_t(channel)] * effectsVolume_));
    }

    Mix_Chunk* Chunk(const std::shared_ptr<const SoundClip>& clip) {
        if (!clip || clip->samples.empty()) return nullptr;
        auto it = cache_.find(clip.get());
        if (it != cache_.end()) return it->second.chunk;
        Converted c;
        c.source = clip;
        c.pcm.resize(clip->samples.size() * 2);
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            float x = std::clamp(clip->samples[i], -1.0f, 1.0f);
            c.pcm[2 * i] = c.pcm[2 * i + 1] = Sint16(std::lround(x * 32767));
        }
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                    Uint32(c.pcm.size() * sizeof(Sint16)));
        if (!c.chunk) return nullptr;
        return cache_.emplace(clip.get(), std::move(c)).first->second.chunk;
    }

    std::map<const SoundClip*, Converted> cache_;
    ClipSlot waitingMusic_;  // music asked for while muted
    std::vector<float> shotVolume_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool muted_ = false;
};

}  // namespace

std::unique_ptr<IAudioOutput> OpenSdlAudio(std::string& why) {
    sdl::SystemAllocations systemAllocations;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    // The device runs in our own format (no allowed changes): SDL converts if it must, so
    // the clips can be handed over as they are.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudio>();
}

}  // namespace engine
