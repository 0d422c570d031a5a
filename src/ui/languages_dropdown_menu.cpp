/*
 * Fills the drop-down from the assistant's language list in the same order, so an entry's index is
 * also its index in that list. A pick goes from the drop-down's listener to OnValueChanged, which
 * switches the language before the counters are refreshed.
 */
#include "ui/languages_dropdown_menu.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/ui/dropdown.h"
#include "progression/item_counter.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(LanguagesDropdownMenu)

void LanguagesDropdownMenu::Awake() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    LocalizationAssistant* localization = LocalizationAssistant::main.get();
    if (!dropdown || !localization) return;
    dropdown->ClearOptions();
    std::vector<std::string> names;
    for (SystemLanguage l : localization->languages)
        names.push_back(LocalizationAssistant::LanguageName(l));
    dropdown->AddOptions(names);
    SelectCurrent();
    // The listener holds a Ref and tests it, so a change reported after this component is gone
    // does nothing.
    engine::Ref<LanguagesDropdownMenu> self(this);
    dropdown->onValueChanged.AddListener([self](int index) {
        if (self) self->OnValueChanged(index);
    });
}

void LanguagesDropdownMenu::OnEnable() {
    SelectCurrent();
}

void LanguagesDropdownMenu::SelectCurrent() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    LocalizationAssistant* localization = LocalizationAssistant::main.get();
    if (!dropdown || !localization) return;
    auto& list = localization->languages;
    auto it = std::find(list.begin(), list.end(), localization->current_language);
    // A current language that is not offered leaves the selection as it is.
    if (it == list.end()) return;
    // Set without notifying, or merely showing the current language would count as a pick.
    dropdown->SetValueWithoutNotify(static_cast<int>(it - list.begin()));
}

void LanguagesDropdownMenu::OnValueChanged(int index) {
    LocalizationAssistant* localization = LocalizationAssistant::main.get();
    if (!localization || index < 0 || index >= static_cast<int>(localization->languages.size()))
        return;
    localization->LearnLanguage(localization->languages[index]);
    ItemCounter::RefreshAll();
}
