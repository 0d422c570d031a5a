// The game in a browser tab: the same scenes as the desktop window, started without a
// command line. The player's data lives in /save, a folder the page keeps in the
// browser's IndexedDB; it is read before the game starts and written back after every
// save of the preference store. window.dewdrop (web/shell.html) reads what the player
// sees through dewdrop_state_json and, for test drivers, dewdrop_moves_json.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_scene.h"
#include "app/play.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sprite_library.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "map/level_button.h"
#include "map/level_map.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/ui_assistant.h"

namespace {

// Mounts /save on IndexedDB, reads it in, then starts the game. A store the browser
// cannot read is left aside with a warning: the player starts afresh rather than on a
// blank page.
EM_JS(void, MountSavesThenStart, (), {
    var start = function() {
        Module.ccall('dewdrop_start', null, [], []);
    };
    try {
        FS.mkdir('/save');
        FS.mount(IDBFS, {}, '/save');
    } catch (e) {
        console.warn('dewdrop: the save folder cannot be mounted: ' + e);
        start();
        return;
    }
    FS.syncfs(
        true, function(err) {
            if (err)
                console.warn('dewdrop: the saved game cannot be read, a new player starts: ' + err);
            start();
        });
});
// Writes /save back to IndexedDB. Saves that come while one is being written are folded
// into one more write after it, so the last state always reaches the store.
EM_JS(void, FlushSaves, (), {
    if (Module.flushing) {
        Module.flushAgain = true;
        return;
    }
    Module.flushing = true;
    var done = function(err) {
        if (err) console.warn('dewdrop: the game could not be stored in the browser: ' + err);
        Module.flushing = false;
        Module.flushCount = (Module.flushCount || 0) + 1;
        if (Module.flushAgain) {
            Module.flushAgain = false;
            FS.syncfs(false, done);
            Module.flushing = true;
        }
    };
    FS.syncfs(false, done);
});

// The browser's window size in CSS pixels, which the game's window takes at start.
EM_JS(int, WindowWidth, (), { return window.innerWidth | 0; });
EM_JS(int, WindowHeight, (), { return window.innerHeight | 0; });

std::string g_json;

// ?level=N in the page's address goes straight into level N, as `dewdrop --level N` does.
EM_JS(int, AskedLevel, (), {
    var n = parseInt(new URLSearchParams(window.location.search).get('level') || '0', 10);
    return n > 0 && n < 100000 ? n : 0;
});

// Whether the window draws with SDL's software renderer into a 2D canvas rather than
// through WebGL: the page chooses (web/page.js), as the desktop does, the software painter
// where the browser's WebGL is itself drawn by the processor.
EM_JS(int, AskedSoftware, (), { return Module.renderer == 'software' ? 1 : 0; });

// Whether the page is on a touch screen (a phone or a tablet): a coarse pointer.
EM_JS(int, TouchScreen, (),
      { return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ? 1 : 0; });

// The device of the browser build: the desktop one, except that on a touch screen it says
// so, and the board and the map then follow fingers (swipes, drags, two-finger zoom) rather
// than the mouse the browser makes of them.
class WebDevice : public engine::DesktopDevice {
  public:
    explicit WebDevice(bool touch) : touch_(touch) {}
    std::string PlatformName() override { return touch_ ? "Web" : "Desktop"; }

  private:
    bool touch_;
};
// The scene the window runs; it lives as long as the page.
std::unique_ptr<engine::Scene> g_scene;
// The scene the window shows: 0 is the consent screen, which has no page system.
int g_sceneIndex = 0;

}  // namespace

extern "C" {

// {page, level, movesCount, timeLeft, score, stars, seeds, lives, best, mapZoom}: what the
// player sees; best[n] is the best score of level n (0: not won yet).
EMSCRIPTEN_KEEPALIVE const char* dewdrop_state_json() {
    nlohmann::json j;
    j["page"] = UIAssistant::main   ? UIAssistant::main->GetCurrentPage()
                : g_sceneIndex == 0 ? "Consent"
                                    : "";
    const LevelProfile* level = LevelProfile::main.get();
    j["level"] = level ? level->level : 0;
    const SessionAssistant* session = SessionAssistant::main.get();
    j["movesCount"] = session ? session->movesCount : 0;
    j["timeLeft"] = session ? session->timeLeft : 0.0f;
    j["score"] = session ? session->score : 0;
    j["stars"] = session ? session->stars : 0;
    j["playing"] = session ? session->isPlaying : false;
    const ProfileAssistant* profiles = ProfileAssistant::main.get();
    const UserProfile* profile =
        profiles && profiles->local_profile ? &*profiles->local_profile : nullptr;
    j["seeds"] = profile ? profile->GetItemCount("seed") : 0;
    j["lives"] = profile ? profile->GetItemCount("life") : 0;
    nlohmann::json best = nlohmann::json::object();
    if (profile)
        for (auto& [number, p] : Level::all)
            if (int score = profile->GetScore(number); score > 0)
                best[std::to_string(number)] = score;
    j["best"] = best;
    // How far the map is zoomed: its camera's half-height in world units (smaller is closer).
    engine::Camera* mapCamera = LevelMap::main ? LevelMap::main->mapCamera.get() : nullptr;
    j["mapZoom"] = mapCamera ? mapCamera->orthographicSize : 0.0f;
    g_json = j.dump();
    return g_json.c_str();
}

// The moves the board has now, for a test driver that plays as the bot does: each with its
// two cells' centres in canvas pixels from the top-left, and its potential. Empty while the
// board may not be touched.
EMSCRIPTEN_KEEPALIVE const char* dewdrop_moves_json() {
    nlohmann::json moves = nlohmann::json::array();
    SessionAssistant* session = SessionAssistant::main.get();
    engine::Camera* camera = engine::Camera::main();
    if (session && camera && session->CanIWait() && session->iteraction && !session->swaping &&
        !session->wait) {
        const float height = static_cast<float>(engine::Screen::height());
        auto point = [&](Tamsel::Utils::int2 cell) -> nlohmann::json {
            Slot* slot = Slot::GetSlot(cell);
            if (!slot) return nullptr;
            engine::Vector3 p = camera->WorldToScreenPoint(slot->transform()->position());
            return {p.x, height - p.y};
        };
        for (const SessionAssistant::Move& m : session->FindMoves())
            moves.push_back({{"from", point(m.from)},
                             {"to", point(m.to)},
                             {"potencial", m.potencial},
                             {"matches", m.solution.has_value()}});
    }
    g_json = moves.dump();
    return g_json.c_str();
}

// What a player can press now, for test drivers: every active, interactable button with
// its object's name and its parent's, and every level button of the map with its level,
// each with its centre in canvas pixels from the top-left.
EMSCRIPTEN_KEEPALIVE const char* dewdrop_targets_json() {
    nlohmann::json targets = nlohmann::json::array();
    engine::Camera* camera = engine::Camera::main();
    if (g_scene) {
        const float height = static_cast<float>(engine::Screen::height());
        // Without a camera the interface is laid out in screen pixels.
        auto screen = [camera](engine::Vector3 p) {
            return camera ? camera->WorldToScreenPoint(p) : p;
        };
        for (engine::Button* button : g_scene->FindObjectsOfType<engine::Button>()) {
            engine::GameObject* o = button->gameObject();
            auto* rt = o->GetComponent<engine::RectTransform>();
            if (!o->activeInHierarchy() || !button->IsInteractable() || !rt) continue;
            auto corners = rt->GetWorldCorners();
            engine::Vector3 a = screen(corners[0]);
            engine::Vector3 b = screen(corners[2]);
            const engine::Transform* parent = o->transform()->parent();
            targets.push_back({{"name", o->name},
                               {"parent", parent ? parent->gameObject()->name : ""},
                               {"at", {(a.x + b.x) / 2, height - (a.y + b.y) / 2}}});
        }
        // Level buttons stand on the map, seen through the map's own camera.
        engine::Camera* mapCamera = LevelMap::main ? LevelMap::main->mapCamera.get() : nullptr;
        for (LevelButton* button : g_scene->FindObjectsOfType<LevelButton>()) {
            engine::GameObject* o = button->gameObject();
            if (!o->activeInHierarchy() || !mapCamera) continue;
            engine::Vector3 p = mapCamera->WorldToScreenPoint(o->transform()->position());
            targets.push_back(
                {{"name", "Level"}, {"level", button->level}, {"at", {p.x, height - p.y}}});
        }
    }
    g_json = targets.dump();
    return g_json.c_str();
}

EMSCRIPTEN_KEEPALIVE void dewdrop_start() {
    using namespace engine;
    // The window draws through WebGL, or in software where WebGL is only a software
    // rasteriser; the page says so plainly where there is no WebGL.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    setenv("DEWDROP_RENDERER", AskedSoftware() ? "software" : "gpu", 1);
    Preferences::SetSavedHook(FlushSaves);
    Platform::Install(std::make_unique<WebDevice>(TouchScreen() != 0));
    app::UseGameScenes();
    app::PlaySettings settings;
    // One pixel off the page's size, so the window knows its size comes from the page and
    // follows it when the page is resized.
    settings.width = std::max(1, WindowWidth() - 1);
    settings.height = std::max(1, WindowHeight());
    settings.dataDir = "/save";
    settings.level = AskedLevel();
    // As the desktop window starts a game (app/play.cpp), with the browser's frame loop.
    Time::Reset();
    Input::Reset();
    Random::InitState(static_cast<uint64_t>(emscripten_get_now() * 1000));
    Screen::SetSize(settings.width, settings.height);
    g_sceneIndex = settings.level > 0 ? 1 : 0;
    g_scene = std::make_unique<Scene>();
    app::GetPlaySceneBuilder()(*g_scene, settings);
    WindowOptions options;
    options.width = settings.width;
    options.height = settings.height;
    options.changeScene = [](int buildIndex) {
        g_sceneIndex = buildIndex;
        g_scene.reset();
        g_scene = std::make_unique<Scene>();
        ContentErrors errors;
        SceneLoader::Load(buildIndex, *g_scene, errors);
        if (!errors.list().empty()) Log::Warning(errors.ToString());
        return g_scene.get();
    };
    std::string error;
    if (StartWindow(*g_scene, options, &error) != WindowResult::Closed) {
        EM_ASM(
            {
                if (Module.onAbort)
                    Module.onAbort('the game cannot draw here: ' + UTF8ToString($0));
            },
            error.c_str());
        return;
    }
    EM_ASM({
        if (Module.onGameStart) Module.onGameStart();
    });
}

// The page is being hidden or closed: what the player has is written now.
EMSCRIPTEN_KEEPALIVE void dewdrop_save() {
    engine::Preferences::Save();
}
}

int main() {
    MountSavesThenStart();
    return 0;
}
