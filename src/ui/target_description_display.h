// The sentence on the level popup that says what the chosen level asks for and within
// what limit: "Clear all 12 jellies. You have 40 moves."
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/i_need_localization.h"

namespace engine {
class Text;
}

class LevelProfile;

class TargetDescriptionDisplay : public engine::Component, public INeedLocalization {
  public:
    engine::Ref<engine::Text> text;  // the component's own text, found when it is created

    // The description of a level: its goal phrase, a space, its limit phrase; each phrase
    // gets the level's number ("{0}") filled in.
    static std::string Describe(const LevelProfile& level);
    std::vector<std::string> RequriedLocalizationKeys() const override;

    void Awake() override;
    // Rewritten each time it is shown: the chosen level may have changed.
    void OnEnable() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "TargetDescriptionDisplay"; }
};
