// The game's phrase book: picks the language at start (the player's last choice, else the
// device's language, else English), loads that language's phrase file, answers look-ups
// by key and switches language when the player picks another one. A key without a phrase
// reads as itself, so a missing text shows its key instead of breaking a screen.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/scene_state.h"

namespace engine {
template <typename E>
struct EnumNames;
}

// Languages as the device names them; the English names are written in settings and file
// names ("Languages/Russian").
enum class SystemLanguage : int32_t {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

template <>
struct engine::EnumNames<SystemLanguage> {
    static constexpr std::pair<const char*, SystemLanguage> items[] = {
        {"Afrikaans", SystemLanguage::Afrikaans},
        {"Arabic", SystemLanguage::Arabic},
        {"Basque", SystemLanguage::Basque},
        {"Belarusian", SystemLanguage::Belarusian},
        {"Bulgarian", SystemLanguage::Bulgarian},
        {"Catalan", SystemLanguage::Catalan},
        {"Chinese", SystemLanguage::Chinese},
        {"Czech", SystemLanguage::Czech},
        {"Danish", SystemLanguage::Danish},
        {"Dutch", SystemLanguage::Dutch},
        {"English", SystemLanguage::English},
        {"Estonian", SystemLanguage::Estonian},
        {"Faroese", SystemLanguage::Faroese},
        {"Finnish", SystemLanguage::Finnish},
        {"French", SystemLanguage::French},
        {"German", SystemLanguage::German},
        {"Greek", SystemLanguage::Greek},
        {"Hebrew", SystemLanguage::Hebrew},
        {"Hungarian", SystemLanguage::Hungarian},
        {"Icelandic", SystemLanguage::Icelandic},
        {"Indonesian", SystemLanguage::Indonesian},
        {"Italian", SystemLanguage::Italian},
        {"Japanese", SystemLanguage::Japanese},
        {"Korean", SystemLanguage::Korean},
        {"Latvian", SystemLanguage::Latvian},
        {"Lithuanian", SystemLanguage::Lithuanian},
        {"Norwegian", SystemLanguage::Norwegian},
        {"Polish", SystemLanguage::Polish},
        {"Portuguese", SystemLanguage::Portuguese},
        {"Romanian", SystemLanguage::Romanian},
        {"Russian", SystemLanguage::Russian},
        {"SerboCroatian", SystemLanguage::SerboCroatian},
        {"Slovak", SystemLanguage::Slovak},
        {"Slovenian", SystemLanguage::Slovenian},
        {"Spanish", SystemLanguage::Spanish},
        {"Swedish", SystemLanguage::Swedish},
        {"Thai", SystemLanguage::Thai},
        {"Turkish", SystemLanguage::Turkish},
        {"Ukrainian", SystemLanguage::Ukrainian},
        {"Vietnamese", SystemLanguage::Vietnamese},
        {"ChineseSimplified", SystemLanguage::ChineseSimplified},
        {"ChineseTraditional", SystemLanguage::ChineseTraditional},
        {"Unknown", SystemLanguage::Unknown},
    };
};

class LocalizationAssistant : public engine::Component {
  public:
    using Phrases = std::map<std::string, std::string>;

    // Reads as absent once its object is gone.
    static thread_local engine::SceneLocal<engine::Ref<LocalizationAssistant>> main;
    // The preference that holds the chosen language's name.
    static constexpr const char* languageKey = "Language";
    // Where a language's phrase file is packaged: this + the language name.
    static constexpr const char* resourceFolder = "Languages/";

    // Authored: the languages offered, in the order the language menu lists them.
    std::vector<SystemLanguage> languages;
    SystemLanguage default_language = SystemLanguage::English;
    bool use_system_language_by_default = true;

    SystemLanguage current_language = SystemLanguage::English;
    Phrases phrases;

    // The phrase for the key. A key without one becomes its own phrase and is returned, so
    // the screen shows the key. Assigning through it adds or replaces a phrase.
    std::string& operator[](const std::string& key);
    // The phrase of the running game's assistant; the key itself while there is none.
    static std::string Phrase(const std::string& key);

    // Switches language: remembers it in the preferences and replaces the whole table.
    void LearnLanguage(SystemLanguage language);
    // The phrase table of a packaged language file; empty when there is no file, or it is
    // empty or not readable XML.
    static Phrases Load(SystemLanguage language);
    // The phrases of a language file's text: each direct "phrase" child of the root gives
    // its first attribute's value as the key and its second attribute's value as the text
    // (the attribute names do not matter); a later phrase replaces an earlier one with the
    // same key. Everything else is ignored. Problems (bad XML, a phrase with fewer than two
    // attributes, a key given twice) are reported to `problems` when one is passed.
    static Phrases Parse(const std::string& text, engine::ContentErrors* problems = nullptr);

    static std::string LanguageName(SystemLanguage language);
    static std::optional<SystemLanguage> LanguageByName(const std::string& name);

    void Awake() override;
    void OnDestroy() override;

    template <typename V>
    void Fields(V& v) {
        v("languages", languages);
        v("default_language", default_language);
        v("use_system_language_by_default", use_system_language_by_default);
    }
    const char* typeName() const override { return "LocalizationAssistant"; }

  private:
    // The language to start in, before it is narrowed to the offered ones.
    SystemLanguage WantedLanguage() const;
};
