/*
 * Takes the notice left in ProfileAssistant, shows its phrase and hides the window after the
 * authored seconds; a newer notice replaces the current one and restarts the time.
 */
#include "ui/save_notice.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "progression/profile_assistant.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(SaveNotice)

void SaveNotice::Awake() {
    if (window) window->SetActive(false);
}

// Unscaled time: the note runs its course while a page pauses the game.
void SaveNotice::Update() {
    ProfileAssistant* profiles = ProfileAssistant::main.get();
    if (profiles && !profiles->notice.empty()) {
        shown_ = profiles->notice;
        // Emptying it marks the notice as taken; otherwise each frame would push hideAt_ forward
        // and the window would stay up.
        profiles->notice.clear();
        if (label) label->text = LocalizationAssistant::Phrase(shown_);
        if (window) window->SetActive(true);
        hideAt_ = engine::Time::unscaledTime + seconds;
        return;
    }
    // shown_ doubles as the visible flag, so the window is hidden once per notice.
    if (!shown_.empty() && engine::Time::unscaledTime >= hideAt_) {
        shown_.clear();
        if (window) window->SetActive(false);
    }
}

std::vector<std::string> SaveNotice::RequriedLocalizationKeys() const {
    return {ProfileAssistant::noticeRestored, ProfileAssistant::noticeLost,
            ProfileAssistant::noticeNotSaved};
}
