// The first screen: asks the player once whether ads may be personalised, keeps the answer
// in the preference store, and then moves on to the game. Later starts go straight on.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

class GDPRConsent : public engine::Component {
  public:
    // Stored keys: "GDPR" is 3 once the player has answered; "GDPRConsent" is the answer,
    // sent with each ad request as "npa".
    static constexpr const char* kAnsweredKey = "GDPR";
    static constexpr const char* kAnswerKey = "GDPRConsent";
    static constexpr int kAnswered = 3;

    // Authored.
    std::string adsManager;                    // template that carries the AdsManager; may be empty
    engine::Ref<engine::GameObject> gdprMenu;  // the consent screen, hidden until needed
    bool resetAll = false;                     // developer switch: wipes every stored key at start

    void Start() override;
    // Goes on to the game when the player has answered, else shows the consent screen.
    void InitializationGDPR();
    // The action of the screen's buttons: stores the answer and goes on at once.
    void SetGdprConsentValue(int val);

    template <typename V>
    void Fields(V& v) {
        v("adsManager", adsManager);
        v("gdprMenu", gdprMenu);
        v("resetAll", resetAll);
    }
    const char* typeName() const override { return "GDPRConsent"; }

  private:
    bool movedOn_ = false;
};

// A consent screen button: answers with its value (1 asks for non-personalised ads).
class ConsentButton : public engine::Component {
  public:
    int value = 0;

    void Awake() override;

    template <typename V>
    void Fields(V& v) {
        v("value", value);
    }
    const char* typeName() const override { return "ConsentButton"; }
};

// Opens the privacy-policy page in the system browser.
class Policy : public engine::Component {
  public:
    std::string url = " ";

    void Awake() override;
    void UrlInfo();

    template <typename V>
    void Fields(V& v) {
        v("url", url);
    }
    const char* typeName() const override { return "Policy"; }
};
