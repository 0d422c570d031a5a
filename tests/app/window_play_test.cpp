// A person plays level 1 in the real window: the test looks at the board like a player,
// and makes each swipe with the system's own pointer through xdotool, so the swipes come
// to the game as window events, exactly as from a mouse. Needs a display (make test runs
// under a virtual one) and xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/play.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_window.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "level/level_profile.h"
#include "session/session_assistant.h"
#include "ui/cpanel.h"
#include "ui/game_camera.h"
#include "ui/gdpr_consent.h"
#include "ui/ui_assistant.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool HasProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A virtual display of the test's own, so that no other window (of a test running beside
// this one) takes the focus or the pointer's clicks. Without Xvfb the usual display is used.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        if (!HasProgram("Xvfb")) return;
        for (int n = 200 + getpid() % 300, tries = 0; tries < 20 && pid_ <= 0; ++n, ++tries) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            std::string display = ":" + std::to_string(n);
            std::vector<std::string> args = {"Xvfb",         display,     "-screen", "0",
                                             "1280x1024x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
                pid_ = -1;
                return;
            }
            // Ready once its socket is there (a few tenths of a second).
            for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
                usleep(50 * 1000);
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                Stop();
                continue;
            }
            if (const char* old = std::getenv("DISPLAY")) saved_ = old;
            setenv("DISPLAY", display.c_str(), 1);
        }
    }
    ~PrivateDisplay() {
        Stop();
        if (!saved_.empty()) setenv("DISPLAY", saved_.c_str(), 1);
    }

  private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string saved_;
};

// Looks at the settled board, picks the best move and swipes it with the system pointer;
// closes the window once the level has ended. It waits for what the game shows, never for
// a fixed time: a swipe is made only on a board at rest under a camera that has ended its
// slide, and when the game stops answering (a page the test does not know, swipes that do
// not reach the board, nothing happening for a long while) the window closes at once with
// the reason.
struct Outcome {
    std::vector<std::string> pagesSeen;
    int swipes = 0;
    int movesMade = 0;  // the session's count of kept swaps
    int answers = 0;    // pages answered: a pause resumed, an offer declined
    std::string endPage;
    bool bonusSeen = false;      // the end-of-level bonus ran
    bool fastForwarded = false;  // and a click on the board sped it up
    std::string failure;         // why the test stopped the game early
};

class PointerPlayer : public engine::Component {
  public:
    Outcome* out = nullptr;

    void Update() override {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        if (lastProgress_ < 0) lastProgress_ = now;
        if (SessionAssistant::main) {
            // Any change of the board's events (a swap, a match, a failed swap) is progress.
            int events = SessionAssistant::main->eventCount;
            if (events != lastEvents_) {
                lastEvents_ = events;
                lastProgress_ = now;
                unansweredSwipes_ = 0;
            }
            if (SessionAssistant::main->swapEvent != out->movesMade) {
                out->movesMade = SessionAssistant::main->swapEvent;
                lastProgress_ = now;
                unansweredSwipes_ = 0;
            }
        }
        auto& pagesSeen = out->pagesSeen;
        auto& endPage = out->endPage;
        if (UIAssistant::main) {
            const std::string& page = UIAssistant::main->GetCurrentPage();
            if (pagesSeen.empty() || pagesSeen.back() != page) {
                pagesSeen.push_back(page);
                lastProgress_ = now;
                if (!Known(page)) return Fail("the page \"" + page + "\" came up");
            }
            if (page == "YouWin" || page == "YouWinBestScore" || page == "YouLose" ||
                page == "SpinWheel") {
                if (endPage.empty()) endPage = page;
                // The end page is left on screen until its panels stand, for the picture.
                if (CPanel::uiAnimation == 0 && ++framesOnEnd_ > 30) engine::RequestWindowClose();
                return;
            }
        }
        if (Busy()) return;
        if (unansweredSwipes_ >= 4)
            return Fail(std::to_string(unansweredSwipes_) +
                        " swipes in a row changed nothing on the board");
        if (now - lastProgress_ > 90) return Fail("nothing happened for 90 seconds");
        // The end-of-level bonus: the player clicks the board to speed it up (again, should
        // a click not reach the game).
        if (SessionAssistant* session = SessionAssistant::main.get();
            session && session->bonusRunning) {
            out->bonusSeen = true;
            out->fastForwarded = out->fastForwarded || engine::Time::stepsPerFrame > 1;
            if (!out->fastForwarded && ++bonusFrames_ % 60 == 1) Click(BoardCentre());
            return;
        }
        // The game paused (the focus was lost for a while): the player resumes. Out of moves
        // without the item for more, the player gives up.
        if (UIAssistant::main && CPanel::uiAnimation == 0) {
            const std::string& page = UIAssistant::main->GetCurrentPage();
            const char* answer = page == "Pause"         ? "Resume"
                                 : page == "NoMoreMoves" ? "GiveUp"
                                                         : nullptr;
            if (answer) {
                if (++framesOnPage_ > 30) Press(answer);
                return;
            }
        }
        framesOnPage_ = 0;
        if (!BoardSettled()) {
            quietFrames_ = 0;
            return;
        }
        // Let the board rest a few frames, as a person would look before swiping.
        if (++quietFrames_ < 10) return;
        quietFrames_ = 0;
        std::vector<SessionAssistant::Move> moves = SessionAssistant::main->FindMoves();
        if (moves.empty()) return;
        const SessionAssistant::Move* best = &moves.front();
        for (const auto& m : moves)
            if (m.potencial > best->potencial) best = &m;
        Swipe(best->from, best->to);
        ++unansweredSwipes_;
    }

  private:
    static bool Known(const std::string& page) {
        for (const char* p : {"", "LevelList", "LevelSelectedPopup", "Loading", "Field", "Pause",
                              "NoMoreMoves", "TargetIsReached", "YouWin", "YouWinBestScore",
                              "YouLose", "SpinWheel", "SpinWheelReward"})
            if (page == p) return true;
        return false;
    }

    void Fail(const std::string& why) {
        if (out->failure.empty()) out->failure = why;
        engine::RequestWindowClose();
    }

    // The session plays, no chip moves, no panel is animating, the field page is up and
    // the camera stands still where the board is: a swipe then lands on the chip it aims at.
    bool BoardSettled() {
        SessionAssistant* session = SessionAssistant::main.get();
        GameCamera* camera = GameCamera::main.get();
        if (!camera) return false;
        engine::Vector3 at = camera->transform()->position();
        const bool still = at.x == cameraAt_.x && at.y == cameraAt_.y;
        cameraAt_ = at;
        return still && camera->playing && session && session->isPlaying && session->CanIWait() &&
               !session->swaping && CPanel::uiAnimation == 0 &&
               UIAssistant::main->GetCurrentPage() == "Field";
    }

    bool Busy() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }

    // The window's own pixel position (origin at the top left) of a cell's centre.
    static std::pair<int, int> WindowPixel(Tamsel::Utils::int2 cell) {
        Slot* slot = Slot::GetSlot(cell);
        engine::Vector3 screen =
            engine::Camera::main()->WorldToScreenPoint(slot->transform()->position());
        return {static_cast<int>(screen.x),
                static_cast<int>(static_cast<float>(engine::Screen::height()) - screen.y)};
    }

    void Swipe(Tamsel::Utils::int2 from, Tamsel::Utils::int2 to) {
        auto [x1, y1] = WindowPixel(from);
        auto [cx, cy] = WindowPixel(to);
        // A person's swipe heads for the neighbour and runs on a little past the length the
        // game asks for (a share of the screen height), however small the cells are.
        const double reach =
            std::max(std::hypot(cx - x1, cy - y1), 0.08 * engine::Screen::height());
        const double along = reach / std::max(1.0, std::hypot(cx - x1, cy - y1));
        const int x2 = x1 + static_cast<int>((cx - x1) * along);
        const int y2 = y1 + static_cast<int>((cy - y1) * along);
        // The pointer is placed on the chip, then moved by the system's input device
        // (relative motion, as a hand moves a mouse), in three steps.
        std::vector<std::string> args = {"xdotool",
                                         "search",
                                         "--sync",
                                         "--name",
                                         "^Dewdrop Meadow$",
                                         "mousemove",
                                         "--window",
                                         "%1",
                                         std::to_string(x1),
                                         std::to_string(y1),
                                         "sleep",
                                         "0.1",
                                         "mousedown",
                                         "1",
                                         "sleep",
                                         "0.1"};
        for (int step = 1; step <= 3; ++step) {
            const int dx = (x2 - x1) * step / 3 - (x2 - x1) * (step - 1) / 3;
            const int dy = (y2 - y1) * step / 3 - (y2 - y1) * (step - 1) / 3;
            for (const std::string& a :
                 {std::string("mousemove_relative"), std::string("--"), std::to_string(dx),
                  std::to_string(dy), std::string("sleep"), std::string("0.05")})
                args.push_back(a);
        }
        args.insert(args.end(), {"sleep", "0.05", "mouseup", "1"});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        ++out->swipes;
    }

    static Tamsel::Utils::int2 BoardCentre() {
        const LevelProfile* level = LevelProfile::main.get();
        return level ? Tamsel::Utils::int2{level->width / 2, level->height / 2}
                     : Tamsel::Utils::int2{0, 0};
    }

    void Click(Tamsel::Utils::int2 cell) {
        if (!Slot::GetSlot(cell)) return;
        auto [x, y] = WindowPixel(cell);
        std::vector<std::string> args = {
            "xdotool",          "search",          "--sync",   "--name",
            "^Dewdrop Meadow$", "mousemove",       "--window", "%1",
            std::to_string(x),  std::to_string(y), "click",    "1"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }

    void Press(const std::string& name) {
        framesOnPage_ = 0;
        for (engine::Button* button : gameObject()->scene()->FindObjectsOfType<engine::Button>())
            if (button->gameObject()->name == name && button->gameObject()->activeInHierarchy()) {
                ++out->answers;
                button->onClick.Invoke();
                return;
            }
    }

    pid_t pid_ = -1;
    engine::Vector3 cameraAt_{1e9f, 1e9f, 0};
    double lastProgress_ = -1;
    int lastEvents_ = -1;
    int unansweredSwipes_ = 0;
    int framesOnPage_ = 0;
    int quietFrames_ = 0;
    int framesOnEnd_ = 0;
    int bonusFrames_ = 0;
};

}  // namespace

TEST(WindowPlay, APersonPlaysLevelOneToItsEndWithThePointer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (!HasProgram("xdotool")) GTEST_SKIP() << "no xdotool";
    PrivateDisplay display;
    fs::path data = fs::temp_directory_path() / ("dewdrop-window-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::path picture = data / "end.png";

    app::UseGameScenes();
    app::PlaySettings settings;
    settings.level = 1;
    settings.dataDir = data.string();
    settings.mute = true;
    settings.seed = 7;
    // A last guard only: the player closes the window as soon as the game stops answering.
    settings.maxSeconds = 600;
    settings.capturePath = picture.string();
    Outcome outcome;
    app::PlaySceneBuilder game = app::GetPlaySceneBuilder();
    int code = app::RunPlay(settings, [&](engine::Scene& scene, const app::PlaySettings& s) {
        game(scene, s);
        scene.CreateGameObject("PointerPlayer")->AddComponent<PointerPlayer>()->out = &outcome;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(outcome.failure, "")
        << "after " << outcome.swipes << " swipes, " << outcome.movesMade << " moves";
    std::string pages;
    for (const auto& p : outcome.pagesSeen)
        pages += p + " ";
    EXPECT_NE(outcome.endPage, "") << "pages: " << pages << "; pages answered " << outcome.answers;
    EXPECT_GT(outcome.swipes, 0);
    // The swipes reached the game as window events and became moves of the level.
    EXPECT_GT(outcome.movesMade, 0);
    EXPECT_LE(outcome.movesMade, outcome.swipes);
    EXPECT_TRUE(fs::exists(picture));
    // A won level runs the bonus, which the player's click sped up.
    if (outcome.endPage != "YouLose") {
        EXPECT_TRUE(outcome.bonusSeen);
        EXPECT_TRUE(outcome.fastForwarded);
    }
    if (HasFailure())
        std::printf("the last frame is kept in %s\n", picture.c_str());
    else
        fs::remove_all(data);
}

namespace {

// Presses one of the consent screen's buttons once the screen has settled.
class ConsentAnswerer : public engine::Component {
  public:
    bool* pressed = nullptr;

    void Update() override {
        if (++frames_ < 20 || *pressed) return;
        // An answer button: the screen's policy link is a button too.
        for (engine::Button* button : gameObject()->scene()->FindObjectsOfType<engine::Button>()) {
            if (!button->gameObject()->GetComponent<ConsentButton>()) continue;
            *pressed = true;
            button->onClick.Invoke();
            return;
        }
    }
    int frames_ = 0;
};

}  // namespace

// The window opens on the consent screen; its answer loads the game scene in the same
// window, which then runs from its first page.
TEST(WindowPlay, TheConsentScreenComesFirstAndLeadsIntoTheGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    fs::path data = fs::temp_directory_path() / ("dewdrop-consent-" + std::to_string(getpid()));
    fs::remove_all(data);
    app::UseGameScenes();
    app::PlaySettings settings;
    settings.dataDir = data.string();
    settings.mute = true;
    settings.maxSeconds = 60;
    std::string pageAfter;
    bool pressed = false;
    // The game scene's first page ends the test.
    int listener = UIAssistant::onShowPage.AddListener([&](const std::string& page) {
        if (pageAfter.empty()) pageAfter = page;
        engine::RequestWindowClose();
    });
    app::PlaySceneBuilder game = app::GetPlaySceneBuilder();
    ASSERT_EQ(
        0, app::RunPlay(settings, [&](engine::Scene& scene, const app::PlaySettings& s) {
            game(scene, s);
            EXPECT_FALSE(UIAssistant::main) << "the game scene came before the consent screen";
            auto* answerer = scene.CreateGameObject("Answerer")->AddComponent<ConsentAnswerer>();
            answerer->pressed = &pressed;
        }));
    UIAssistant::onShowPage.RemoveListener(listener);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(pageAfter, "LevelList");
    fs::remove_all(data);
}
