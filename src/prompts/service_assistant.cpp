/*
 * Waits for the level map to be shown and then decides whether to open the wheel page, the rating
 * page or nothing. The page listener starts a routine that lets the panels settle before it reads
 * the profile; the wheel is tried first and ends the routine, so one visit opens one popup at
 * most. Flags on the component and one stored key hold back repeats. ServiceButton turns its
 * authored text into a call on the current ServiceAssistant, whose rating answers set the same
 * flag and key.
 */
#include "prompts/service_assistant.h"

#include <array>

#include "engine/component_registry.h"
#include "engine/content_error.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "level/project_parameters.h"
#include "progression/profile_assistant.h"
#include "progression/user_profile_utils.h"
#include "ui/button_action.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"
#include "wheel/spin_wheel.h"

DEWDROP_COMPONENT(ServiceAssistant)
DEWDROP_COMPONENT(ServiceButton)

using engine::Preferences;
using engine::Routine;

thread_local engine::SceneLocal<engine::Ref<ServiceAssistant>> ServiceAssistant::main;

namespace {

// CheckFields accepts exactly these texts and Click compares against the same ones, so a new
// action needs an entry here and a branch there.
constexpr std::array kActions = {"RateIt", "Later", "NoThanks", "DownloadUpdate", "Quit"};

// Points into the keeper's own optional, so fetch it again after a co_await instead of keeping it.
const UserProfile* Profile() {
    const ProfileAssistant* keeper = ProfileAssistant::main.get();
    return keeper && keeper->local_profile ? &*keeper->local_profile : nullptr;
}

// Without a UI the result is empty, which never equals "LevelList", so the popup routine stops.
std::string CurrentPage() {
    const UIAssistant* ui = UIAssistant::main.get();
    return ui ? ui->GetCurrentPage() : std::string();
}

}  // namespace

// The desktop is a player's machine here, not only the developer's: it keeps its pause on
// losing the focus, so the run-in-background switch is left as the device has it.
void ServiceAssistant::Awake() {
    main = this;
    // The popups wait for the scene's say-so; the button actions work either way.
    SetEnabled(mapPopups);
    engine::Ref<ServiceAssistant> self(this);
    pageListener_ = UIAssistant::onShowPage.AddListener([self](const std::string& page) {
        if (self) self->LevelMapPopup(page);
    });
    // Only a stored 1 silences the request from the start; Later stores nothing, so its effect is
    // not carried over.
    rate_it_showed = Preferences::GetInt(ratedKey) == 1;
}

void ServiceAssistant::OnDestroy() {
    UIAssistant::onShowPage.RemoveListener(pageListener_);
    pageListener_ = 0;
}

void ServiceAssistant::LevelMapPopup(const std::string& page) {
    // The listener is registered even when mapPopups is false, so the enabled state is tested
    // here.
    if (!enabled() || page != "LevelList") return;
    StartRoutine(LevelMapPopupRoutine(page));
}

// The page name is taken by value because the routine goes on after the caller's reference may
// have ended.
Routine ServiceAssistant::LevelMapPopupRoutine(std::string page) {
    co_await engine::NextFrame();
    // The map's own panels settle first; a player who has moved on meanwhile gets nothing.
    while (CPanel::uiAnimation > 0)
        co_await engine::NextFrame();
    if (CurrentPage() != page) co_return;
    co_await engine::NextFrame();

    // A new player's first map only flashes up on the way into level 1: no popup over it.
    if (const ProfileAssistant* keeper = ProfileAssistant::main.get();
        keeper && keeper->FirstLevelPending())
        co_return;
    const UserProfile* profile = Profile();
    if (!profile) co_return;
    // The flag is set before the page opens, so a later visit goes on to the rating test even if
    // the spin is still due.
    if (!daily_reward_showed && SpinWheel::FreeSpinDue(*profile, engine::Platform::clock().Now())) {
        daily_reward_showed = true;
        if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage("SpinWheel");
        co_return;
    }
    if (rate_it_showed || profile->current_level < rateFromLevel) co_return;
    // A draw of 0.25 asks, 0.31 does not. Showing the page leaves rate_it_showed alone; only the
    // answers set it.
    if (engine::Random::value() <= rateChance)
        if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage("RateIt");
}

std::string ServiceAssistant::GetAppLink(bool native) const {
    return GetAppLink(engine::Platform::device().PlatformName(), native);
}

std::string ServiceAssistant::GetAppLink(const std::string& platform, bool) const {
    if (platform == "IPhonePlayer") {
        const ProjectParameters* p = ProjectParameters::main.get();
        return p ? p->ios_AppID : std::string();
    }
    if (platform == "Android") return engine::Platform::device().PackageIdentifier();
    return webLink;
}

void ServiceAssistant::OpenAppLink() const {
    std::string link = GetAppLink(false);
    if (!link.empty()) engine::Platform::device().OpenURL(link);
}

void ServiceAssistant::BackToMap() {
    if (UIAssistant* ui = UIAssistant::main.get()) ui->ShowPage("LevelList");
}

void ServiceAssistant::RateIt() {
    OpenAppLink();
    // Set before BackToMap, which asks for the very page that starts the popup routine.
    rate_it_showed = true;
    Preferences::SetInt(ratedKey, 1);
    Preferences::Save();
    BackToMap();
}

void ServiceAssistant::Later() {
    rate_it_showed = true;
    BackToMap();
}

void ServiceAssistant::NoThanks() {
    rate_it_showed = true;
    Preferences::SetInt(ratedKey, 1);
    Preferences::Save();
    BackToMap();
}

void ServiceAssistant::DownloadUpdate() {
    OpenAppLink();
    if (UIAssistant* ui = UIAssistant::main.get()) ui->SetPanelVisible("NewVersion", false);
}

void ServiceAssistant::Quit() {
    engine::Platform::device().Quit();
}

// --- buttons --------------------------------------------------------------------------------

void ServiceButton::Awake() {
    OnButtonClick(this, [this] { Click(); });
}

void ServiceButton::Click() {
    ServiceAssistant* service = ServiceAssistant::main.get();
    if (!service) return;
    if (action == "RateIt")
        service->RateIt();
    else if (action == "Later")
        service->Later();
    else if (action == "NoThanks")
        service->NoThanks();
    else if (action == "DownloadUpdate")
        service->DownloadUpdate();
    else if (action == "Quit")
        service->Quit();
}

void ServiceButton::CheckFields(engine::ContentErrors& errors, const std::string& where) const {
    // The match is exact: "rateit" or an empty action is reported.
    for (const char* a : kActions)
        if (action == a) return;
    errors.Add(where + ".action", "\"" + action + "\" is no service action");
}
