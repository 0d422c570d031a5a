#include "app/game_scene.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/bot.h"
#include "app/game_content.h"
#include "app/play.h"
#include "app/shot.h"
#include "board/field_assistant.h"
#include "engine/audio/audio.h"
#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/preferences.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/ui/button.h"
#include "level/level.h"
#include "level/level_file.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"
#include "ui/game_camera.h"
#include "ui/localization_assistant.h"
#include "ui/ui_assistant.h"

namespace app {

namespace {
constexpr int kConsentScene = 0;
// The page name `shot` takes for the consent screen, which is a scene of its own.
constexpr const char* kConsentPage = "Consent";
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
    // A play-test from the level editor: say on standard output when the player can move.
    bool announce = false;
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
        if (!announce) co_return;
        // The player may move once the board is quiet and the camera has come down onto it.
        co_await engine::Until([] {
            const SessionAssistant* s = SessionAssistant::main.get();
            const GameCamera* camera = GameCamera::main.get();
            return s && s->isPlaying && s->CanIWait() && !s->swaping && Settled() &&
                   UIAssistant::main && UIAssistant::main->GetCurrentPage() == "Field" && camera &&
                   camera->playing && GameCamera::cam &&
                   (camera->transform()->position() -
                    GameCamera::GetTargetPosition(GameCamera::cam->orthographicSize))
                           .sqrMagnitude() < 1e-6f;
        });
        std::printf("ready to play\n");
        std::fflush(stdout);
    }
};

// What `shot --level` shows: the level entered as a player enters it, played for some
// seconds (by a bot when one is named, else left alone), and then, when a page is named,
// that page as the game would show it at that moment; the page "LevelSelectedPopup" is the
// level's popup before the start. The picture waits for all of it.
class ShotLevel : public engine::Component {
  public:
    int level = 0;
    float seconds = 0;
    std::string page;
    std::optional<BotKind> bot;
    bool done = false;

    void Start() override { StartRoutine(Stage()); }
    void Update() override {
        if (playing_ && player_) player_->Tick();
    }

  private:
    static bool Settled() { return CPanel::uiAnimation == 0; }
    static bool OnTheField() {
        const SessionAssistant* session = SessionAssistant::main.get();
        return session && session->isPlaying && UIAssistant::main &&
               UIAssistant::main->GetCurrentPage() == "Field" && Settled();
    }
    static bool EndPage(const std::string& name) {
        return name == "YouWin" || name == "YouWinBestScore" || name == "YouLose";
    }

    engine::Routine Stage() {
        if (!Level::all.count(level)) {
            ShotError() = "there is no level " + std::to_string(level);
            co_return;
        }
        co_await engine::Until(Settled);
        Level::LoadLevel(level);
        co_await engine::Until(Settled);
        if (page == "LevelSelectedPopup") {
            // The level's popup itself, before it is started.
            co_await engine::RealSeconds(1.2f);
            done = true;
            co_return;
        }
        if (FieldAssistant::main) FieldAssistant::main->StartLevel();
        co_await engine::Until(OnTheField);
        if (bot) player_.emplace(*bot);
        playing_ = true;
        co_await engine::RealSeconds(seconds);
        playing_ = false;
        if (!page.empty()) {
            if (!UIAssistant::main || !UIAssistant::main->GetPage(page)) {
                ShotError() = "no page named '" + page + "'";
                co_return;
            }
            co_await engine::Until(Settled);
            // The map comes back only once the level has been left: its board is put away.
            if (EndPage(page) || page == "LevelList") {
                EndTheLevel();
                co_await engine::RealSeconds(1.0f);  // the board slides away
            }
            co_await engine::Until(Settled);
            UIAssistant::main->ShowPage(page);
            co_await engine::Until(Settled);
            // The result stars look at the score twice a second and then pop in.
            co_await engine::RealSeconds(1.2f);
        }
        done = true;
    }

    // What the game has done by the time it shows a result: the board is put away, play
    // stops, and a win has recorded the score as the level's best.
    void EndTheLevel() {
        SessionAssistant* session = SessionAssistant::main.get();
        if (!session) return;
        session->StopAllRoutines();
        session->isPlaying = false;
        if (GameCamera::main) GameCamera::main->HideField();
        ProfileAssistant* keeper = ProfileAssistant::main.get();
        if (EndPage(page) && page != "YouLose" && keeper && keeper->local_profile &&
            LevelProfile::main)
            keeper->local_profile->SetScore(LevelProfile::main->level, session->score);
    }

    std::optional<Bot> player_;
    bool playing_ = false;
};

// A level file plays under the first number after the shipped levels that has no rule of
// its own (level 1 ends with the spin wheel, level 18 by its sugar counter).
int RegisterLevelFile(const std::string& path) {
    LevelFile file = LoadLevelFile(path);
    if (!file.profile) {
        std::fprintf(stderr, "%s", file.errors.ToString().c_str());
        ShotError() = path + " cannot be played";
        return 0;
    }
    int n = Level::all.empty() ? 2 : Level::all.rbegin()->first + 1;
    while (n == 1 || n == 18)
        ++n;
    Level::Register(file.profile, n);
    return n;
}

// The language asked for on the command line, when the game has it; it stays the player's
// choice, as if picked in the settings.
void UseLanguage(const std::string& name) {
    std::optional<SystemLanguage> language = LocalizationAssistant::LanguageByName(name);
    if (!language) {
        std::fprintf(stderr,
                     "dewdrop: no language named '%s'; the stored or the device's one is used\n",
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
    // A page or a level was asked for: a new player's jump into level 1 would take its place.
    if (ProfileAssistant* keeper = ProfileAssistant::main.get())
        keeper->firstStartMenuSkiping = false;
    if (page.empty()) return;
    if (UIAssistant::main && !UIAssistant::main->GetPage(page))
        std::fprintf(stderr, "dewdrop: no page named '%s'\n", page.c_str());
    scene.CreateGameObject("StartPage")->AddComponent<StartPage>()->page = page;
}
}  // namespace

void UseGameScenes() {
    SetShotSceneBuilder([](engine::Scene& scene, const ShotOptions& options) {
        OpenTemporaryPlayerData();
        if (!options.lang.empty()) UseLanguage(options.lang);
        const bool level = options.level > 0 || !options.levelFile.empty();
        if (!level && options.page == kConsentPage) {  // the first start's own screen
            engine::ContentErrors errors;
            LoadGameContent(errors);
            engine::SceneLoader::Load(kConsentScene, scene, errors);
            Report(errors);
            return;
        }
        LoadGame(scene, level ? "" : options.page);
        if (!level) return;
        int number = options.level;
        if (!options.levelFile.empty()) number = RegisterLevelFile(options.levelFile);
        if (number == 0) return;
        auto* stage = scene.CreateGameObject("ShotLevel")->AddComponent<ShotLevel>();
        stage->level = number;
        stage->seconds = options.seconds;
        stage->page = options.page;
        if (!options.bot.empty()) stage->bot = BotKindByName(options.bot);
        engine::Ref<ShotLevel> ref(stage);
        ShotHold() = [ref] { return ref && !ref->done; };
    });
    // The window opens on the consent screen, which moves on to the game scene; asked for a
    // level, it goes straight into the game and starts that level.
    SetPlaySceneBuilder([](engine::Scene& scene, const PlaySettings& settings) {
        OpenPlayerData(settings.dataDir);
        if (!settings.lang.empty()) UseLanguage(settings.lang);
        if (settings.level > 0 || !settings.levelFile.empty()) {
            LoadGame(scene, "");
            int number = settings.level;
            if (!settings.levelFile.empty()) {
                number = RegisterLevelFile(settings.levelFile);
                // A play-test from the level editor: the editor follows the pages shown.
                UIAssistant::onShowPage.AddListener([](const std::string& page) {
                    std::printf("page %s\n", page.c_str());
                    std::fflush(stdout);
                });
            }
            auto* start = scene.CreateGameObject("StartLevel")->AddComponent<StartLevel>();
            start->level = number;
            start->announce = !settings.levelFile.empty();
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
