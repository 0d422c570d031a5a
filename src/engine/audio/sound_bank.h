// Every sound of the game, rendered: the files of assets/sounds/ (file name = sound name)
// read and synthesised once at start-up. A file with errors is left out with its problems
// reported, and the rest of the bank loads, so one bad sound never silences the game.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/content_error.h"

namespace engine {

struct Sound {
    std::string name;
    bool music = false;
    // Effects: the variants the game picks from; music: the one loop. Null entries when the
    // bank was loaded without rendering.
    std::vector<std::shared_ptr<const SoundClip>> clips;
};

// Whether loading synthesises the PCM. Headless runs (tests, simulate) play nothing and only
// need the names and variant counts, so they skip the rendering and load in a few ms.
enum class SoundPcm { Render, Skip };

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
