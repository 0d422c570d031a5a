/*
 * Plays the scene's music and effects and keeps their volumes and the mute switch in the
 * preferences. Awake publishes the assistant as main, applies the stored volumes and sets the
 * hooks through which chips, buttons and the page system reach it. Music requests pass through
 * PlayMusic into one CrossFade at a time; effects pass through Shot, which skips names still in
 * mixBuffer until MixBufferRoutine empties it. Volume changes apply at once but are saved later,
 * with unsavedVolumes_ marking that a save is due.
 */
#include "ui/audio_assistant.h"

#include <algorithm>
#include <mutex>

#include "chips/chip.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "level/project_parameters.h"
#include "ui/mute_icon.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(AudioAssistant)
DEWDROP_COMPONENT(AudioControl)

thread_local engine::SceneLocal<engine::Ref<AudioAssistant>> AudioAssistant::main;
thread_local engine::SceneLocal<std::vector<std::string>> AudioAssistant::mixBuffer;
// One window serves all names and runs from the last clearing, not from each sound: at 0.02 s a
// frame the sum goes 0.02, 0.04, 0.06, so the names are dropped on the third frame.
thread_local engine::SceneLocal<float> AudioAssistant::mixBufferClearDelay = 0.05f;

using engine::Audio;
using engine::Preferences;

namespace {

// The chips call Shot through their scene's hook, which plays through the audio assistant of
// that scene; the buttons are engine widgets shared by every scene of the process and call
// the same function, so their hook is set under a lock by whichever assistant wakes first.
void InstallSoundHooks() {
    Chip::onSoundShot = &AudioAssistant::Shot;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    if (engine::Button::playSound != &AudioAssistant::Shot)
        engine::Button::playSound = &AudioAssistant::Shot;
}

}  // namespace

float AudioAssistant::musicVolume() {
    return Preferences::GetFloat(musicVolumeKey, defaultMusicVolume);
}
void AudioAssistant::musicVolume(float v) {
    Preferences::SetFloat(musicVolumeKey, v);
}
float AudioAssistant::sfxVolume() {
    return Preferences::GetFloat(sfxVolumeKey, defaultSfxVolume);
}
void AudioAssistant::sfxVolume(float v) {
    Preferences::SetFloat(sfxVolumeKey, v);
}

// The music level handed to the engine is the player's share of the project's maximum: a stored
// 0.5 with a maximum of 0.6 gives 0.3. Without project parameters the struct's default maximum is
// used.
float AudioAssistant::FullMusicLevel() const {
    float max = ProjectParameters::main ? ProjectParameters::main->music_volume_max
                                        : ProjectParametersData{}.music_volume_max;
    return musicVolume() * max;
}

void AudioAssistant::Awake() {
    main = engine::Ref<AudioAssistant>(this);
    // One authored list is enough to switch the filling off for both.
    if (tracks.empty() && sounds.empty()) FillFromSoundBank();
    // Written back so the keys exist from the first start on.
    musicVolume(musicVolume());
    sfxVolume(sfxVolume());
    ChangeMusicVolume(musicVolume());
    ChangeSFXVolume(sfxVolume());
    // The two Change calls above raised the flag, though they only stored what was just read.
    unsavedVolumes_ = false;
    StartRoutine(MixBufferRoutine());
    mute = Preferences::GetInt(muteKey, 0) == 1;

    InstallSoundHooks();
    UIAssistant::links.playMusic = [](const std::string& track) {
        if (AudioAssistant* a = main.get()) a->PlayMusic(track);
    };
    UIAssistant::links.currentTrack = [] {
        AudioAssistant* a = main.get();
        return a ? a->currentTrack : std::string();
    };
}

void AudioAssistant::OnDestroy() {
    // A volume slider moved since the last save (a page change saves) is not lost when
    // the game closes.
    if (unsavedVolumes_) Preferences::Save();
    // If another assistant has taken over main, the links serve that one and must stay.
    if (main.get() != this) return;
    main = {};
    UIAssistant::links.playMusic = nullptr;
    UIAssistant::links.currentTrack = nullptr;
}

void AudioAssistant::FillFromSoundBank() {
    for (const std::string& name : Audio::Names()) {
        const engine::Sound* sound = Audio::bank()->Find(name);
        if (!sound) continue;
        if (sound->music) {
            tracks.push_back({name, name});
            continue;
        }
        Sound s{name, {}};
        for (int i = 0; i < Audio::ClipCount(name); ++i)
            s.clips.push_back({name, i});
        sounds.push_back(std::move(s));
    }
}

void AudioAssistant::ChangeMusicVolume(float v) {
    musicVolume(v);
    unsavedVolumes_ = true;
    Audio::SetMusicVolume(FullMusicLevel());
}

void AudioAssistant::ChangeSFXVolume(float v) {
    sfxVolume(v);
    unsavedVolumes_ = true;
    Audio::SetEffectsVolume(v);
}

const AudioAssistant::Sound* AudioAssistant::GetSoundByName(const std::string& name) const {
    for (const Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioAssistant::Shot(const std::string& clip) {
    AudioAssistant* a = main.get();
    if (!a) return;
    const Sound* sound = a->GetSoundByName(clip);
    if (!sound) return;
    if (std::find(mixBuffer.begin(), mixBuffer.end(), clip) != mixBuffer.end()) return;
    if (sound->clips.empty()) return;
    mixBuffer.push_back(clip);
    size_t pick = 0;
    if (sound->clips.size() > 1)
        pick = std::uniform_int_distribution<size_t>(0, sound->clips.size() - 1)(a->variantPicker_);
    const AudioClip& chosen = sound->clips[pick];
    // Effects ignore the music's mute: their own volume governs them.
    Audio::PlayEffect(chosen.sound, 1, chosen.variant);
}

// Counts unscaled time, so the window keeps moving while game time is slowed or stopped.
engine::Routine AudioAssistant::MixBufferRoutine() {
    float time = 0;
    while (true) {
        co_await engine::NextFrame();
        time += engine::Time::unscaledDeltaTime;
        if (time >= mixBufferClearDelay) {
            mixBuffer.clear();
            time = 0;
        }
    }
}

// An empty name leaves currentTrack alone, which lets the music return after a mute. A name
// without a track is remembered but leaves clip empty, so CrossFade fades out and stops.
void AudioAssistant::PlayMusic(const std::string& trackName) {
    if (!trackName.empty()) currentTrack = trackName;
    std::string clip;
    for (const MusicTrack& t : tracks)
        if (t.name == trackName) clip = t.track;
    // Two changes close together: the later one takes over from wherever the music is.
    StopRoutine(fade_);
    fade_ = StartRoutine(CrossFade(clip));
}

// The name is taken by value because the routine runs on after the caller's string may be gone.
// The fade starts from the present level, which may be partway through an interrupted fade: from
// 0.4, with 0.15 of the 0.3 seconds left, it sets 0.2.
engine::Routine AudioAssistant::CrossFade(std::string clip) {
    if (!Audio::currentMusic().empty()) {
        const float from = Audio::musicVolume();
        for (float left = fadeSeconds; left > 0; left -= engine::Time::unscaledDeltaTime) {
            Audio::SetMusicVolume(from * left / fadeSeconds);
            co_await engine::NextFrame();
        }
        Audio::SetMusicVolume(0);
    }
    if (clip.empty() || mute) {
        Audio::StopMusic();
        co_return;
    }
    // A track that is already playing is not restarted; it only rises again from silence.
    if (Audio::currentMusic() != clip) {
        Audio::SetMusicVolume(0);
        Audio::PlayMusic(clip);
    }
    // The full level is read anew each frame, so a slider moved during the rise is followed. The
    // loop ends before the ratio reaches 1, hence the exact level set after it.
    for (float passed = 0; passed < fadeSeconds; passed += engine::Time::unscaledDeltaTime) {
        Audio::SetMusicVolume(FullMusicLevel() * passed / fadeSeconds);
        co_await engine::NextFrame();
    }
    Audio::SetMusicVolume(FullMusicLevel());
}

// The switch is flipped before PlayMusic because CrossFade reads it. Save also covers a pending
// volume change, so the flag can be cleared.
void AudioAssistant::MuteButton() {
    mute = !mute;
    Preferences::SetInt(muteKey, mute ? 1 : 0);
    Preferences::Save();
    unsavedVolumes_ = false;
    PlayMusic(mute ? std::string() : currentTrack);
}

// Going silent remembers the level: at 0.7 the first press keeps 0.7 and sets 0, the second finds
// 0 and sets 0.7 again.
void AudioAssistant::SoundButton() {
    const float now = sfxVolume();
    if (now > 0) audibleSfxVolume_ = now;
    ChangeSFXVolume(now > 0 ? 0.0f : audibleSfxVolume_);
    Preferences::Save();
    unsavedVolumes_ = false;
}

// The listeners look up the assistant when the click or move happens, so it need not exist yet
// when the control wakes; self stops them once the control is gone.
void AudioControl::Awake() {
    engine::Ref<AudioControl> self(this);
    if (action == "MuteButton" || action == "SoundButton") {
        const bool music = action == "MuteButton";
        if (auto* button = GetComponent<engine::Button>())
            button->onClick.AddListener([self, music] {
                AudioAssistant* audio = AudioAssistant::main.get();
                if (!self || !audio) return;
                if (music)
                    audio->MuteButton();
                else
                    audio->SoundButton();
                for (MuteIcon* icon : self->scene()->FindObjectsOfType<MuteIcon>())
                    icon->UpdateIcon();
            });
        return;
    }
    const bool music = action == "ChangeMusicVolume";
    if (auto* slider = GetComponent<engine::Slider>())
        slider->onValueChanged.AddListener([self, music](float v) {
            AudioAssistant* audio = AudioAssistant::main.get();
            if (!self || !audio) return;
            if (music)
                audio->ChangeMusicVolume(v);
            else
                audio->ChangeSFXVolume(v);
        });
}

// Awake treats a name it does not know as the effects slider's, so a misspelt action is reported
// only by this check.
void AudioControl::CheckFields(engine::ContentErrors& errors, const std::string& where) const {
    if (action != "MuteButton" && action != "SoundButton" && action != "ChangeMusicVolume" &&
        action != "ChangeSFXVolume")
        errors.Add(where + ".action", "\"" + action +
                                          "\" is no audio action (MuteButton, SoundButton, "
                                          "ChangeMusicVolume, ChangeSFXVolume)");
}
