/*
 * Resolves a sound name against the current bank, then passes the clip slot, not its PCM, to the
 * calling thread's output. The bank sits behind one mutex and is swapped whole, while output,
 * volumes, mute and current music live in a thread_local state that needs no lock. Because that
 * state remembers the settings, a newly installed output can be brought to the same volumes and
 * music. Players hold a shared_ptr to the bank while they use a Sound, so a swap on another thread
 * cannot free it under them.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sdl/sdl_audio.h"

namespace engine {

namespace {

struct Bank {
    std::mutex mutex;
    std::shared_ptr<const SoundBank> sounds = std::make_shared<SoundBank>();
};
Bank& TheBank() {
    static Bank bank;
    return bank;
}

struct OutputState {
    std::unique_ptr<IAudioOutput> output = std::make_unique<NullAudio>();
    std::string music;
    float musicVolume = 1;
    float effectsVolume = 1;
    bool muted = false;
    std::set<std::string> reported;  // names already logged as missing
};
thread_local OutputState t_audio;

// One line per missing name: a sound asked for every frame must not flood the log.
void ReportOnce(const std::string& name, const std::string& line) {
    // The set is shared by effects and music and outlives a bank swap, so a name is logged once
    // per thread until Reset, whatever the reason was.
    if (t_audio.reported.insert(name).second) Log::Warning(line);
}

}  // namespace

std::filesystem::path Audio::DefaultDir() {
    return Resources::Path("sounds");
}

ContentErrors Audio::LoadSounds(const std::filesystem::path& dir, SoundPcm pcm) {
    ContentErrors errors(dir.string());
    LoadFolder(dir, errors, pcm);
    for (auto& e : errors.list())
        Log::Write(e.warning ? LogType::Warning : LogType::Error, e.ToString());
    return errors;
}

// The new bank is filled before it is swapped in, so other threads see the old one or the new one,
// not a half-loaded one. When the folder is missing, the swap still happens and leaves an empty
// bank.
void Audio::LoadFolder(const std::filesystem::path& dir, ContentErrors& errors, SoundPcm pcm) {
    auto started = std::chrono::steady_clock::now();
    auto bank = std::make_shared<SoundBank>();
    errors.Append(bank->Load(dir, pcm));
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    Log::Verbose("sounds: " + std::to_string(bank->size()) + " loaded in " +
                 std::to_string(int(ms.count())) + " ms");
    SetBank(std::move(bank));
}

void Audio::SetBank(std::shared_ptr<const SoundBank> bank) {
    std::lock_guard lock(TheBank().mutex);
    // A null bank becomes an empty one, so bank() never returns null and its callers need no
    // check.
    TheBank().sounds = bank ? std::move(bank) : std::make_shared<SoundBank>();
}

std::shared_ptr<const SoundBank> Audio::bank() {
    std::lock_guard lock(TheBank().mutex);
    return TheBank().sounds;
}

std::vector<std::string> Audio::Names() {
    return bank()->Names();
}
bool Audio::Has(const std::string& name) {
    return bank()->Find(name) != nullptr;
}

int Audio::ClipCount(const std::string& name) {
    auto sounds = bank();
    const Sound* sound = sounds->Find(name);
    return sound ? int(sound->clips.size()) : 0;
}

void Audio::InstallNull() {
    Install(std::make_unique<NullAudio>());
}

bool Audio::InstallSdl() {
    // Close the device held now before opening it again.
    InstallNull();
    std::string why;
    auto sdl = OpenSdlAudio(why);
    if (!sdl) {
        Log::Warning("no sound device (" + why + "); the game plays silently");
        return false;
    }
    Install(std::move(sdl));
    return true;
}

void Audio::Install(std::unique_ptr<IAudioOutput> output) {
    if (!output) output = std::make_unique<NullAudio>();
    t_audio.output = std::move(output);
    IAudioOutput& out = *t_audio.output;
    // Settings go first, so that music restarted below begins at the right level. PlayMusic
    // ignores a name already stored, hence the name is taken out before the call; if the bank no
    // longer has it, the stored name stays empty.
    out.SetMuted(t_audio.muted);
    out.SetMusicVolume(t_audio.musicVolume);
    out.SetEffectsVolume(t_audio.effectsVolume);
    // The music goes on where the new output is the one that sounds.
    std::string music = std::exchange(t_audio.music, "");
    if (!music.empty()) PlayMusic(music);
}

void Audio::Reset() {
    // Replacing the whole state also destroys the installed output, without a StopMusic call
    // first.
    t_audio = OutputState{};
}

IAudioOutput& Audio::output() {
    return *t_audio.output;
}
NullAudio* Audio::null() {
    return dynamic_cast<NullAudio*>(t_audio.output.get());
}

void Audio::PlayEffect(const std::string& name, float volume, int clip) {
    auto sounds = bank();
    const Sound* sound = sounds->Find(name);
    if (!sound) return ReportOnce(name, "sound '" + name + "' is not in the sound bank");
    if (sound->music) return ReportOnce(name, "sound '" + name + "' is music, not an effect");
    int count = int(sound->clips.size());
    if (count == 0) return;
    // Wraps out-of-range picks, negative ones included, since % keeps the sign in C++: with 3
    // clips, 7 gives 1, and -1 gives -1, then 2, then 2.
    clip = ((clip % count) + count) % count;
    t_audio.output->PlayEffect(name, clip, sound->clips[size_t(clip)],
                               std::clamp(volume, 0.0f, 1.0f));
}

void Audio::PlayMusic(const std::string& name, float fadeSeconds) {
    // With no music playing, an empty name also ends here, unreported. A lookup that fails below
    // leaves the current loop playing.
    if (name == t_audio.music) return;
    auto sounds = bank();
    const Sound* sound = sounds->Find(name);
    if (!sound) return ReportOnce(name, "music '" + name + "' is not in the sound bank");
    if (!sound->music) return ReportOnce(name, "sound '" + name + "' is an effect, not music");
    if (sound->clips.empty()) return;
    t_audio.music = name;
    t_audio.output->PlayMusic(name, sound->clips.front(), std::max(fadeSeconds, 0.0f));
}

void Audio::StopMusic(float fadeSeconds) {
    if (t_audio.music.empty()) return;
    t_audio.music.clear();
    t_audio.output->StopMusic(std::max(fadeSeconds, 0.0f));
}

void Audio::SetMusicVolume(float volume) {
    t_audio.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    t_audio.output->SetMusicVolume(t_audio.musicVolume);
}

void Audio::SetEffectsVolume(float volume) {
    t_audio.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    t_audio.output->SetEffectsVolume(t_audio.effectsVolume);
}

void Audio::SetMuted(bool muted) {
    t_audio.muted = muted;
    t_audio.output->SetMuted(muted);
}

const std::string& Audio::currentMusic() {
    return t_audio.music;
}
float Audio::musicVolume() {
    return t_audio.musicVolume;
}
float Audio::effectsVolume() {
    return t_audio.effectsVolume;
}
bool Audio::muted() {
    return t_audio.muted;
}

}  // namespace engine
