// What greets the player back on the level map: the daily spin wheel once a run when the
// free spin is due, otherwise now and then a request to rate the game. It also holds the
// actions of the rate request's buttons, of the update notice and the quit action.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_state.h"

class ServiceAssistant : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<ServiceAssistant>> main;
    // 1 once the player has rated the game or declined for good.
    static constexpr const char* ratedKey = "Rated";
    // The chance that the map, shown again, asks for a rating.
    static constexpr float rateChance = 0.3f;
    // The rate request waits until the player has come this far.
    static constexpr int rateFromLevel = 10;

    // Authored. The component turns itself off when it is made, and the map popups stay off
    // unless the scene asks for them here (a product setting).
    bool mapPopups = false;
    // The game's store page on platforms without an app store of their own.
    std::string webLink;

    bool rate_it_showed = false;       // no more rate requests in this run
    bool daily_reward_showed = false;  // the wheel popup was shown in this run

    // Listener of the page notification; starts the popup routine while enabled.
    void LevelMapPopup(const std::string& page);

    // The rate request's buttons.
    void RateIt();
    void Later();
    void NoThanks();
    // The update notice's button.
    void DownloadUpdate();
    void Quit();

    // The game's store address on the platform it runs on: the app id on iPhone, the
    // package identifier on Android, the web link elsewhere. `native` changes nothing.
    std::string GetAppLink(bool native) const;
    std::string GetAppLink(const std::string& platform, bool native) const;

    void Awake() override;
    void OnDestroy() override;

    ServiceAssistant() = default;
    ServiceAssistant(const ServiceAssistant& o)
        : Component(o), mapPopups(o.mapPopups), webLink(o.webLink) {}

    template <typename V>
    void Fields(V& v) {
        v("mapPopups", mapPopups);
        v("webLink", webLink);
    }
    const char* typeName() const override { return "ServiceAssistant"; }

  private:
    engine::Routine LevelMapPopupRoutine(std::string page);
    void OpenAppLink() const;
    void BackToMap();

    int pageListener_ = 0;
};

// A button of the service popups: "RateIt", "Later", "NoThanks", "DownloadUpdate" or "Quit".
class ServiceButton : public engine::Component {
  public:
    std::string action;

    void Awake() override;
    void Click();

    template <typename V>
    void Fields(V& v) {
        v("action", action);
    }
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;
    const char* typeName() const override { return "ServiceButton"; }
};
