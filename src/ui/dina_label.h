// A label of the interface whose text is built from a template: a literal text or a phrase
// key, in which tokens such as "{n}" are replaced by named values of the game ("words")
// - the level number, the score, the moves left, the life timer. It redraws when it is
// shown, whenever item counts change (also on a language switch) and, when asked to,
// periodically.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"
#include "ui/i_need_localization.h"

namespace engine {
class Text;
}

class DinaLabel : public engine::Component, public INeedLocalization {
  public:
    // A value of the game as text, computed when a label redraws.
    using Word = std::function<std::string()>;

    // Binds the token written "{key}" in the template to the word named `value`.
    struct Mask {
        std::string key;
        std::string value;

        Mask() = default;
        explicit Mask(std::string k) : key(std::move(k)) {}
        Mask(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}

        template <typename V>
        void Fields(V& v) {
            v("key", key);
            v("value", value);
        }
    };

    // Where words reach parts of the game that live elsewhere (the boosters, the store and
    // the spin wheel). While a link is empty its word reads as that part's starting value:
    // no selected booster, a spin that costs 0, no reward yet.
    struct Links {
        std::function<std::string()> boosterSelectedId;
        // The store item's display name for an item id; "" when there is no such item.
        std::function<std::string(const std::string&)> storeItemName;
        std::function<int()> spinCost;
        std::function<std::string()> lastReward;
    };
    static thread_local engine::SceneLocal<Links> links;

    // Every word by name, filled by the first label.
    static thread_local engine::SceneLocal<std::map<std::string, Word>> words;
    static thread_local engine::SceneLocal<bool> initialized;

    // Authored.
    bool localized = false;  // the template is the phrase of `key`, else `text`
    std::string key;
    std::string text;
    bool update = false;  // also redraw every `delay` seconds of real time
    float delay = 0.2f;
    std::vector<Mask> masks;

    engine::Ref<engine::Text> label;  // the label's own text, found when it is created
    float lastTime = 0;               // real time of the last periodic redraw

    static void Initialize();
    // The template: the phrase of `key` when localized, else `text`.
    std::string GetText() const;
    void UpdateLabel();
    // The template with every bound token replaced by its word's value now. A token whose
    // word is unknown is left as written.
    std::string Fill(std::string t) const;
    std::vector<std::string> RequriedLocalizationKeys() const override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    DinaLabel() = default;
    DinaLabel(const DinaLabel& o)
        : Component(o),
          localized(o.localized),
          key(o.key),
          text(o.text),
          update(o.update),
          delay(o.delay),
          masks(o.masks) {}

    template <typename V>
    void Fields(V& v) {
        v("localized", localized);
        v("key", key);
        v("text", text);
        v("update", update);
        v("delay", delay);
        v("masks", masks);
    }
    const char* typeName() const override { return "DinaLabel"; }

  private:
    int refreshTicket_ = 0;
};
