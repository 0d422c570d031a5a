#include "ui/gdpr_consent.h"

#include "engine/component_registry.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/templates.h"
#include "ui/button_action.h"

DEWDROP_COMPONENT(GDPRConsent)
DEWDROP_COMPONENT(ConsentButton)
DEWDROP_COMPONENT(Policy)

using engine::Preferences;

void GDPRConsent::Start() {
    if (resetAll) {
        Preferences::DeleteAll();
        Preferences::Save();
    }
    InitializationGDPR();
}

void GDPRConsent::InitializationGDPR() {
    if (Preferences::GetInt(kAnsweredKey) == kAnswered) {
        // A second click before the scene is replaced must not ask for it twice.
        if (movedOn_) return;
        movedOn_ = true;
        if (!adsManager.empty()) engine::Templates::Instantiate(*scene(), adsManager);
        engine::SceneLoader::LoadScene(scene()->buildIndex() + 1);
        return;
    }
    if (engine::GameObject* menu = gdprMenu.get()) menu->SetActive(true);
}

void GDPRConsent::SetGdprConsentValue(int val) {
    Preferences::SetInt(kAnswerKey, val);
    Preferences::SetInt(kAnsweredKey, kAnswered);
    // The answer is kept at once: a player who closes the game now is not asked again.
    Preferences::Save();
    InitializationGDPR();
}

void ConsentButton::Awake() {
    OnButtonClick(this, [this] {
        if (auto* consent = scene()->FindObjectOfType<GDPRConsent>())
            consent->SetGdprConsentValue(value);
    });
}

void Policy::Awake() {
    OnButtonClick(this, [this] { UrlInfo(); });
}

void Policy::UrlInfo() {
    engine::Platform::device().OpenURL(url);
}
