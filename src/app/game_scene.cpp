#include "app/game_scene.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "app/play.h"
#include "app/shot.h"
#include "engine/audio/audio.h"
#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/ui/button.h"
#include "board/field_assistant.h"
#include "engine/preferences.h"
#include "engine/routine.h"
#include "level/level.h"
#include "ui/cpanel.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

namespace app {

namespace {
constexpr int kConsentScene = 0;
constexpr int kGameScene = 1;

// Shows the asked page without clips on the first frame, right after the page system has
// shown its default page (it was made earlier, so it starts earlier).
class StartPage : public engine::Component {
  public:
    std::string page;
    void Start() override {
        if (UIAssistant::main) UIAssistant::main->ShowPage(page, true);
    }
    template <typename V>
    void Fields(V& v) {
        v("page", page);
    }
    const char* typeName() const override { return "StartPage"; }
};

// Opens the sound device on the window's first frame: only once there is a window, so that
// a machine without a display gets its one-line message and nothing else. A machine
// without a sound device plays on in silence.
class WindowSound : public engine::Component {
  public:
    bool mute = false;
    void Start() override {
        engine::Audio::InstallSdl();
        engine::Audio::SetMuted(mute);
    }
};

// Enters a level as a player would, as soon as the map has settled: the level's popup,
// then its start.
class StartLevel : public engine::Component {
  public:
    int level = 0;
    void Start() override { StartRoutine(Enter()); }

  private:
    static bool Settled() { return CPanel::uiAnimation == 0; }
    engine::Routine Enter() {
        if (!Level::all.count(level)) {
            std::fprintf(stderr, "dewdrop: there is no level %d\n", level);
            co_return;
        }
        co_await engine::Until(Settled);
        Level::LoadLevel(level);
        co_await engine::Until(Settled);
        if (FieldAssistant::main) FieldAssistant::main->StartLevel();
    }
};

// The language asked for on the command line, when the game has it; it stays the player's
// choice, as if picked in the settings.
void UseLanguage(const std::string& name) {
    std::optional<SystemLanguage> language = LocalizationAssistant::LanguageByName(name);
    if (!language) {
        std::fprintf(stderr, "dewdrop: no language named '%s'; the stored or the device's one is used\n",
                     name.c_str());
        return;
    }
    engine::Preferences::SetString(LocalizationAssistant::languageKey,
                                   LocalizationAssistant::LanguageName(*language));
}

void Report(const engine::ContentErrors& errors) {
    if (!errors.list().empty()) std::fprintf(stderr, "%s\n", errors.ToString().c_str());
}

void LoadGame(engine::Scene& scene, const std::string& page) {
    engine::ContentErrors errors;
    LoadGameContent(errors);
    engine::SceneLoader::Load(kGameScene, scene, errors);
    Report(errors);
    if (page.empty()) return;
    if (UIAssistant::main && !UIAssistant::main->GetPage(page))
        std::fprintf(stderr, "dewdrop: no page named '%s'\n", page.c_str());
    scene.CreateGameObject("StartPage")->AddComponent<StartPage>()->page = page;
}
}  // namespace

void UseGameScenes() {
    SetShotSceneBuilder([](engine::Scene& scene, const ShotOptions& options) {
        OpenTemporaryPlayerData();
        LoadGame(scene, options.page);
    });
    // The window opens on the consent screen, which moves on to the game scene; asked for a
    // level, it goes straight into the game and starts that level.
    SetPlaySceneBuilder([](engine::Scene& scene, const PlaySettings& settings) {
        OpenPlayerData(settings.dataDir);
        if (!settings.lang.empty()) UseLanguage(settings.lang);
        if (settings.level > 0) {
            LoadGame(scene, "");
            scene.CreateGameObject("StartLevel")->AddComponent<StartLevel>()->level =
                settings.level;
        } else {
            engine::ContentErrors errors;
            LoadGameContent(errors);
            engine::SceneLoader::Load(kConsentScene, scene, errors);
            Report(errors);
        }
        // The sound device outlives the scenes: it is opened once, on the first frame.
        scene.CreateGameObject("WindowSound")->AddComponent<WindowSound>()->mute = settings.mute;
    });
    // Every button clicks.
    engine::Button::playSound = [](const std::string& name) { engine::Audio::PlayEffect(name); };
}

}  // namespace app
