// The game's music and sound effects: the page system asks for a music track and the
// change is a short fade; effects are named sounds, each with a few variants picked at
// random, and one name starts at most once per short window so that twenty chips crushed in
// one frame do not stack twenty copies of the same sound. Music and effect volumes and the
// music's mute switch are kept in the player's preferences.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class AudioAssistant : public engine::Component {
  public:
    // One variant of a sound of the sound bank.
    struct AudioClip {
        std::string sound;  // bank name
        int variant = 0;

        template <typename V>
        void Fields(V& v) {
            v("sound", sound);
            v("variant", variant);
        }
    };
    struct MusicTrack {
        std::string name;
        std::string track;  // the bank's music of that name; "" none

        template <typename V>
        void Fields(V& v) {
            v("name", name);
            v("track", track);
        }
    };
    struct Sound {
        std::string name;
        std::vector<AudioClip> clips;

        template <typename V>
        void Fields(V& v) {
            v("name", name);
            v("clips", clips);
        }
    };

    // Reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<AudioAssistant>> main;
    // Names of the sounds started in the current window, and the window's length.
    static thread_local engine::SceneLocal<std::vector<std::string>> mixBuffer;
    static thread_local engine::SceneLocal<float> mixBufferClearDelay;

    static constexpr const char* musicVolumeKey = "Music Volume";
    static constexpr const char* sfxVolumeKey = "SFX Volume";
    static constexpr const char* muteKey = "Mute";
    static constexpr float defaultMusicVolume = 0.5f;
    static constexpr float defaultSfxVolume = 1.0f;
    static constexpr float fadeSeconds = 0.3f;

    // Authored. Left empty, they are every music and every effect of the sound bank under
    // its own name, with all of its variants.
    std::vector<MusicTrack> tracks;
    std::vector<Sound> sounds;
    bool quiet_mode = false;  // kept with the settings; nothing reads it

    bool mute = false;         // the music is muted
    std::string currentTrack;  // the track last asked for

    // The stored volumes (0 to 1) or their defaults; setting one stores it.
    static float musicVolume();
    static void musicVolume(float v);
    static float sfxVolume();
    static void sfxVolume(float v);

    // The volume sliders' actions: store the value and apply it.
    void ChangeMusicVolume(float v);
    void ChangeSFXVolume(float v);
    // Fades to the track of that name; a name no track has (or "") fades the music out.
    void PlayMusic(const std::string& trackName);
    // Plays one variant of the sound, unless it already started in this window.
    static void Shot(const std::string& clip);
    // Toggles the music's mute, stores it at once, and fades the music out or back in.
    void MuteButton();
    // Toggles the effects between silent and the volume they had before (the default when
    // they were never heard in this run); stored at once.
    void SoundButton();
    const Sound* GetSoundByName(const std::string& name) const;

    void Awake() override;
    void OnDestroy() override;

    AudioAssistant() = default;
    AudioAssistant(const AudioAssistant& o)
        : Component(o), tracks(o.tracks), sounds(o.sounds), quiet_mode(o.quiet_mode) {}

    template <typename V>
    void Fields(V& v) {
        v("tracks", tracks);
        v("sounds", sounds);
        v("quiet_mode", quiet_mode);
    }
    const char* typeName() const override { return "AudioAssistant"; }

  private:
    void FillFromSoundBank();
    float FullMusicLevel() const;
    engine::Routine MixBufferRoutine();
    engine::Routine CrossFade(std::string clip);

    engine::RoutineHandle fade_;
    // Variants are picked apart from the game's random numbers, so sounds never change
    // how a seeded game plays.
    std::minstd_rand variantPicker_{20240611u};
    bool unsavedVolumes_ = false;
    float audibleSfxVolume_ = defaultSfxVolume;
};

// Wires an interface control to the audio settings: a button to the music's mute switch or
// the effects' switch (then the mute icons redraw), or a slider to the music or effects volume. Put
// it before a SliderValueFromMemory on the same object, so the stored value it loads is applied.
class AudioControl : public engine::Component {
  public:
    // "MuteButton", "SoundButton", "ChangeMusicVolume" or "ChangeSFXVolume"
    std::string action;

    void Awake() override;

    template <typename V>
    void Fields(V& v) {
        v("action", action);
    }
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;
    const char* typeName() const override { return "AudioControl"; }
};
