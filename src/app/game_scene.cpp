#include "app/game_scene.h"

#include <cstdio>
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
#include "ui/ui_assistant.h"

namespace app {

namespace {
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
    // The consent screen comes first once the window loop carries out scene changes; until
    // then the window opens on the game scene itself.
    SetPlaySceneBuilder([](engine::Scene& scene, const PlaySettings& settings) {
        OpenPlayerData(settings.dataDir);
        LoadGame(scene, "");
        scene.CreateGameObject("WindowSound")->AddComponent<WindowSound>()->mute = settings.mute;
    });
    // Every button clicks.
    engine::Button::playSound = [](const std::string& name) { engine::Audio::PlayEffect(name); };
}

}  // namespace app
