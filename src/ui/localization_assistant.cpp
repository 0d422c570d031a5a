/*
 * Keeps the current language's phrases in one map and answers look-ups from it. Awake publishes
 * the instance, settles the language and passes it to LearnLanguage, which stores its name and
 * swaps in the table that Load reads and Parse builds. Phrase reaches that table through main. The
 * names in EnumNames tie this together, serving both as the stored preference and as the end of
 * the resource name.
 */
#include "ui/localization_assistant.h"

#include <algorithm>
#include <set>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/xml.h"
#include "ui/debug_panel.h"

DEWDROP_COMPONENT(LocalizationAssistant)

thread_local engine::SceneLocal<engine::Ref<LocalizationAssistant>> LocalizationAssistant::main;

std::string& LocalizationAssistant::operator[](const std::string& key) {
    // An existing phrase is left alone, while an unknown key is inserted, so a look-up can grow
    // the table. The reference points into the map and dies when LearnLanguage replaces it.
    return phrases.try_emplace(key, key).first->second;
}

std::string LocalizationAssistant::Phrase(const std::string& key) {
    if (LocalizationAssistant* l = main.get()) return (*l)[key];
    return key;
}

std::string LocalizationAssistant::LanguageName(SystemLanguage language) {
    for (auto& [name, value] : engine::EnumNames<SystemLanguage>::items)
        if (value == language) return name;
    return "Unknown";
}

std::optional<SystemLanguage> LocalizationAssistant::LanguageByName(const std::string& name) {
    for (auto& [n, value] : engine::EnumNames<SystemLanguage>::items)
        if (name == n) return value;
    return std::nullopt;
}

SystemLanguage LocalizationAssistant::WantedLanguage() const {
    // A stored name that is no language at all (an edited file) counts as no choice.
    if (engine::Preferences::Has(languageKey))
        if (auto stored = LanguageByName(engine::Preferences::GetString(languageKey)))
            return *stored;
    SystemLanguage wanted = default_language;
    // With this option on, default_language is not used: a device name missing from the table
    // gives Unknown, which Awake replaces unless it is offered.
    if (use_system_language_by_default)
        wanted = LanguageByName(engine::Platform::device().SystemLanguage())
                     .value_or(SystemLanguage::Unknown);
    engine::Preferences::SetString(languageKey, LanguageName(wanted));
    return wanted;
}

void LocalizationAssistant::Awake() {
    main = engine::Ref<LocalizationAssistant>(this);
    current_language = WantedLanguage();
    auto offered = [this](SystemLanguage l) {
        return std::find(languages.begin(), languages.end(), l) != languages.end();
    };
    // If French and Russian are offered and German is wanted, the result is French, the first
    // listed, because English is not offered. An empty list gives English whatever was wanted.
    if (!offered(current_language)) {
        if (offered(SystemLanguage::English) || languages.empty())
            current_language = SystemLanguage::English;
        else
            current_language = languages.front();
    }
    LearnLanguage(current_language);
}

void LocalizationAssistant::OnDestroy() {
    // Only the published instance clears main, so destroying another one leaves the registered one
    // reachable.
    if (main.get() == this) main = {};
}

void LocalizationAssistant::LearnLanguage(SystemLanguage language) {
    DebugPanel::Log("Language", "System", LanguageName(language));
    current_language = language;
    engine::Preferences::SetString(languageKey, LanguageName(language));
    // Nothing is merged from the old table: if the file is missing, the new one is empty and
    // look-ups return their keys.
    phrases = Load(language);
}

LocalizationAssistant::Phrases LocalizationAssistant::Load(SystemLanguage language) {
    const std::string name = resourceFolder + LanguageName(language);
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text || text->empty()) return {};
    engine::ContentErrors problems(name);
    Phrases phrases = Parse(*text, &problems);
    // Only a broken file is worth a line in the log; the other problems are for `check`.
    if (phrases.empty() && problems.hasErrors()) engine::Log::Warning(problems.ToString());
    return phrases;
}

LocalizationAssistant::Phrases LocalizationAssistant::Parse(const std::string& text,
                                                            engine::ContentErrors* problems) {
    engine::XmlDocument doc;
    if (!doc.LoadText(text, problems ? problems->file() : "")) {
        if (problems && doc.error()) problems->Add(doc.error()->where, doc.error()->reason);
        return {};
    }
    Phrases phrases;
    std::set<std::string> seen;
    for (const engine::XmlElement& phrase : doc.root().children("phrase")) {
        std::vector<engine::XmlAttribute> attributes = phrase.attributes();
        if (attributes.size() < 2) {
            if (problems)
                problems->Warn(doc.Where(phrase),
                               "a phrase needs a key and a text (two attributes); skipped");
            continue;
        }
        const std::string& key = attributes[0].value;
        // The key is recorded in seen only when problems is passed; the assignment below
        // overwrites an earlier text either way.
        if (problems && !seen.insert(key).second)
            problems->Warn(doc.Where(phrase),
                           "the phrase \"" + key + "\" is given again; this later one is used");
        phrases[key] = attributes[1].value;
    }
    return phrases;
}
