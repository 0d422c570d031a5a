// Every sound of the game: the files of assets/sounds/ (file name = sound name), read at
// start-up and synthesised then or the first time each is played. A file with errors is left
// out with its problems reported, and the rest of the bank loads, so one bad sound never
// silences the game.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/content_error.h"

namespace engine {

// One variant of a sound: its PCM, rendered at load or the first time it is asked for, then
// kept (the bank is shared by threads: the first caller renders, the others wait for it).
// Copies share the one rendering. An empty slot has no PCM (a bank loaded without it).
class ClipSlot {
  public:
    ClipSlot() = default;
    explicit ClipSlot(std::shared_ptr<const SoundClip> rendered);
    explicit ClipSlot(std::function<SoundClip()> render);

    // Renders on the first call; null for an empty slot.
    std::shared_ptr<const SoundClip> get() const;
    const SoundClip& operator*() const { return *get(); }
    const SoundClip* operator->() const { return get().get(); }
    bool empty() const { return !state_; }
    // Whether the PCM exists already (nothing is rendered by asking).
    bool rendered() const;

  private:
    struct State {
        std::once_flag once;
        std::function<SoundClip()> render;
        std::shared_ptr<const SoundClip> clip;
        std::atomic<bool> done = false;  // set once `clip` is there
    };
    std::shared_ptr<State> state_;
};

struct Sound {
    std::string name;
    bool music = false;
    // Effects: the variants the game picks from; music: the one loop. Empty slots when the
    // bank was loaded without PCM.
    std::vector<ClipSlot> clips;
};

// When loading synthesises the PCM. Render: every clip at load, its problems (a clip too
// loud) reported with the file's (tests, content checks). OnDemand: each clip the first time
// it is played, so a sound never heard (and every sound while the game is muted) costs no
// memory; its problems go to the log then. Skip: none at all — headless runs (tests,
// simulate) play nothing and only need the names and variant counts.
enum class SoundPcm { Render, OnDemand, Skip };

class SoundBank {
  public:
    // Reads and renders every *.json in `dir` (in name order), adding to the bank.
    ContentErrors Load(const std::filesystem::path& dir, SoundPcm pcm = SoundPcm::Render);
    // One file; false when it has errors (they are added to `errors`).
    bool LoadFile(const std::filesystem::path& file, ContentErrors& errors,
                  SoundPcm pcm = SoundPcm::Render);
    // A sound from JSON text under the given name; `errors` names the file.
    bool LoadText(const std::string& name, const std::string& text, ContentErrors& errors,
                  SoundPcm pcm = SoundPcm::Render);

    const Sound* Find(const std::string& name) const;
    // Every sound name, sorted; `dewdrop check` looks up dangling names here.
    std::vector<std::string> Names() const;
    size_t size() const { return sounds_.size(); }

  private:
    std::map<std::string, Sound> sounds_;
};

}  // namespace engine
