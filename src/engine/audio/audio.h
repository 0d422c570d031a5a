// The game's sound output: named effects, over each other, and one music loop, both taken
// from the sound bank. Game code calls Audio; Audio looks the name up and hands the rendered
// clip to the installed output — the SDL mixer on the desktop, or the null output, which
// plays nothing and records what it was asked (tests and headless runs).
//
// Selecting the output:
//   Audio::LoadSounds();   // once at start-up, before any thread starts: reads assets/sounds
//                          // (the game: SoundPcm::OnDemand, each clip rendered when first
//                          // heard; headless: SoundPcm::Skip, no PCM at all)
//   Audio::InstallSdl();   // the desktop game; without a sound device it falls back to null
//   Audio::InstallNull();  // tests, simulate, shot (also what a thread has before any install)
//   Audio::Shutdown();     // before SDL_Quit: closes the device
// The bank is shared by every thread; the output and the volumes belong to the calling thread
// (like the log and the random source), so parallel simulations never share a recorder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/null_audio.h"
#include "engine/audio/sound_bank.h"
#include "engine/content_error.h"

namespace engine {

class Audio {
  public:
    // --- the sound bank (process-wide) ---
    // Reads (and, as `pcm` says, renders) every sound file; bad files are left out and
    // returned as problems (also logged, one line each). Replaces the bank loaded before.
    static ContentErrors LoadSounds(const std::filesystem::path& dir = DefaultDir(),
                                    SoundPcm pcm = SoundPcm::Render);
    // The same in the shape of the other content loaders: problems are appended to `errors`
    // for the caller to report, nothing is logged.
    static void LoadFolder(const std::filesystem::path& dir, ContentErrors& errors,
                           SoundPcm pcm = SoundPcm::Render);
    static void SetBank(std::shared_ptr<const SoundBank> bank);
    static std::shared_ptr<const SoundBank> bank();
    static std::vector<std::string> Names();
    static bool Has(const std::string& name);
    // Variants of an effect (the game picks one at random); 0 for an unknown name.
    static int ClipCount(const std::string& name);
    static std::filesystem::path DefaultDir();

    // --- the output (per thread) ---
    static void InstallNull();
    // Opens the sound device; false when there is none (one log line, the null output is
    // installed and the game goes on silently).
    static bool InstallSdl();
    static void Install(std::unique_ptr<IAudioOutput> output);
    static IAudioOutput& output();
    // The null output when it is the installed one, else null.
    static NullAudio* null();
    static void Shutdown() { InstallNull(); }
    // This thread back to its first state: null output, full volumes, no music, nothing
    // muted or reported (tests).
    static void Reset();

    // --- playing (fire and forget: an unknown name does nothing but log once) ---
    static void PlayEffect(const std::string& name, float volume = 1, int clip = 0);
    // A name already playing keeps playing (no restart).
    static void PlayMusic(const std::string& name, float fadeSeconds = 0);
    static void StopMusic(float fadeSeconds = 0);
    // 0 to 1; the game's music fades are steps of this on unscaled time.
    static void SetMusicVolume(float volume);
    static void SetEffectsVolume(float volume);
    static void SetMuted(bool muted);

    static const std::string& currentMusic();  // "" when no music plays
    static float musicVolume();
    static float effectsVolume();
    static bool muted();
};

}  // namespace engine
