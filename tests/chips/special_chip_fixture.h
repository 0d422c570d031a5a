// What the tests of the special chips share: loading a content file of the game once per
// run, test templates in every colour, and the stand-in bomb a test puts where a partner or
// a planted chip is wanted.
#pragma once

#include <cstdint>
#include <string>

#include "chips/chip.h"
#include "chips/chip_logic.h"
#include "engine/animation_clip.h"
#include "engine/content_error.h"
#include "engine/resources.h"
#include "engine/templates.h"

namespace chip_test {

// Loads the clips of `file` (below the assets folder) unless the clip `probe` is known.
inline void LoadClipsOnce(const char* probe, const char* file, engine::ContentErrors& errors) {
    if (!engine::AnimationClips::Find(probe))
        engine::AnimationClips::LoadFile(engine::Resources::root() / file, errors);
}

// Loads the templates of `file` unless the template `probe` is known.
inline void LoadTemplatesOnce(const char* probe, const char* file, engine::ContentErrors& errors) {
    if (!engine::Templates::Has(probe))
        engine::Templates::LoadFile(engine::Resources::root() / file, errors);
}

// A templates text with one template a colour, "<prefix>Red" to "<prefix>Orange": a `kind`
// component and a Chip of that colour.
inline std::string ColourTemplates(const std::string& prefix, const std::string& kind) {
    std::string text = R"({"templates": [)";
    for (int id = 0; id < 6; ++id)
        text += std::string(id ? "," : "") + R"({"name": ")" + prefix + Chip::chipTypes[id] +
                R"(", "components": [{"type": ")" + kind + R"("}, {"type": "Chip", "id": )" +
                std::to_string(id) + "}]}";
    return text + "]}";
}

// A bomb of the tests on `Base` (a plain component, or IBomb to count as a special chip):
// it answers as a matchable simple bomb worth 7 that endangers only itself. A test's kind
// adds how it goes off.
template <typename Base>
class StandInBomb : public Base, public IChipLogic {
  public:
    std::string GetChipType() override { return "SimpleBomb"; }
    ChipList& GetDangeredChips(ChipList& stack) override {
        stack.emplace_back(chip());
        return stack;
    }
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 7; }
    Chip* chip() override { return this->template GetComponent<Chip>(); }
    template <typename V>
    void Fields(V&) {}
};

}  // namespace chip_test
