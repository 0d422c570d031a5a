// A short note at the top of the screen about the player's saved progress: that it was
// mended from a backup, that some of it could not be read, or that it cannot be saved
// right now. It shows for a few seconds over any page and never blocks a tap.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/i_need_localization.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SaveNotice : public engine::Component, public INeedLocalization {
  public:
    // Authored.
    engine::Ref<engine::GameObject> window;
    engine::Ref<engine::Text> label;
    float seconds = 5;

    SaveNotice() = default;
    SaveNotice(const SaveNotice& o)
        : Component(o), window(o.window), label(o.label), seconds(o.seconds) {}

    void Awake() override;
    void Update() override;

    // The phrase key shown now; empty while hidden.
    const std::string& shown() const { return shown_; }

    std::vector<std::string> RequriedLocalizationKeys() const override;

    const char* typeName() const override { return "SaveNotice"; }
    template <typename V>
    void Fields(V& v) {
        v("window", window);
        v("label", label);
        v("seconds", seconds);
    }

  private:
    std::string shown_;
    float hideAt_ = 0;
};
