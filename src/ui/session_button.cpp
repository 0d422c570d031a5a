#include "ui/session_button.h"

#include <array>
#include <string>

#include "board/field_assistant.h"
#include "boosters/booster_button.h"
#include "engine/component_registry.h"
#include "engine/ui/button.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(SessionButton)

namespace {
constexpr std::array kActions = {"SelectLevel",   "StartLevel", "RestartLevel", "Quit",
                                 "PlayNextLevel", "AddExtra",   "Decline"};

// The highest level the player has opened, or level 1 before any profile exists.
int NextOpenLevel() {
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    if (keeper && keeper->local_profile) return keeper->local_profile->current_level;
    return 1;
}

// The item the extra-resources offer costs on the chosen level: time on a timed level,
// else moves.
const char* ExtraItem() {
    const LevelProfile* level = LevelProfile::main.get();
    return level && level->limitation == Limitation::Time ? "time" : "move";
}

bool HoldsExtraItem() {
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    return keeper && keeper->local_profile && keeper->local_profile->GetItemCount(ExtraItem()) > 0;
}
}  // namespace

bool SessionButton::Known(const std::string& name) {
    for (const char* a : kActions)
        if (name == a) return true;
    return false;
}

void SessionButton::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<SessionButton> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Click();
    });
}

// The offer's button stays pressable without the item: it then leads to the store's offer
// for it, and the store's close button comes back to the offer.
void SessionButton::OnEnable() {
    if (action != "AddExtra") return;
    if (auto* button = GetComponent<engine::Button>()) button->interactable = true;
}

void SessionButton::Click() {
    if (action == "SelectLevel") {
        Level::LoadLevel(NextOpenLevel());
        return;
    }
    if (action == "StartLevel") {
        // A second press while the board is being built would take a second life.
        if (CPanel::uiAnimation > 0 || !LevelProfile::main) return;
        if (FieldAssistant* field = FieldAssistant::main.get()) field->StartLevel();
        return;
    }
    SessionAssistant* session = SessionAssistant::main.get();
    if (!session) return;
    if (action == "RestartLevel") {
        session->RestartLevel();
    } else if (action == "Quit") {
        session->Quit();
    } else if (action == "PlayNextLevel") {
        session->PlayNextLevel();
    } else if (action == "AddExtra") {
        if (!HoldsExtraItem()) {
            if (!session->wait) return;
            // The store puts the wanted item's offer on top, as for an empty booster.
            BoosterButton::boosterSelectedId = ExtraItem();
            if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage("Store");
            return;
        }
        if (std::string(ExtraItem()) == "time")
            session->AddExtraTime();
        else
            session->AddExtraMoves();
    } else if (action == "Decline") {
        // The offer's page waits for an answer; going on without more moves ends the level.
        if (session->wait) session->Continue();
    }
}

void SessionButton::CheckFields(engine::ContentErrors& errors, const std::string& where) const {
    if (!Known(action)) errors.Add(where + ".action", "\"" + action + "\" is no session action");
}
