/*
 * Puts one level into play without a window and keeps that game for callers that ask for the same
 * level again. CurrentGame turns a file into a level number, which loads the content first, and
 * CurrentShippedGame takes a number directly; both then build a LevelInPlay. Its constructor
 * drives the scene through the first page, the level popup and the start of the level, and leaves
 * a message in error_ at the first stage that fails. The kept game is a single slot shared by
 * these functions and emptied by EndCurrentGame.
 */
#include "game_setup.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/game_content.h"
#include "app/simulate.h"
#include "board/field_assistant.h"
#include "chips/chip.h"
#include "engine/audio/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "level/level.h"
#include "level/level_file.h"
#include "progression/user_profile.h"
#include "progression/user_profile_utils.h"
#include "session/session_assistant.h"
#include "session/session_events.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// The scene the game plays its levels in.
constexpr int kGameScene = 1;
// Benchmark levels are numbered from here, past any shipped level.
constexpr int kFirstBenchLevel = 900;

bool Settled() {
    return UIAssistant::main && !UIAssistant::main->GetCurrentPage().empty() &&
           CPanel::uiAnimation == 0;
}

bool RunUntil(engine::headless::Driver& driver, const std::function<bool()>& done, float seconds) {
    return driver.RunUntil(done, seconds);
}
}  // namespace

fs::path LevelPath(const std::string& name) {
    return fs::path(DEWDROP_SOURCE_DIR) / "bench" / "levels" / name;
}

void LoadContentOnce() {
    // The static's initialiser makes this run once. Content errors are printed but still count as
    // loaded, so a later call does not try again.
    static const bool loaded = [] {
        engine::Log::SetEcho(false);
        engine::ContentErrors errors;
        app::LoadGameContent(errors, /*renderSounds=*/false);
        if (errors.hasErrors()) std::fprintf(stderr, "%s\n", errors.ToString().c_str());
        return true;
    }();
    (void)loaded;
}

int RegisterLevel(const std::string& name) {
    static std::map<std::string, int> numbers;
    if (auto it = numbers.find(name); it != numbers.end()) return it->second;
    LoadContentOnce();
    LevelFile file = LoadLevelFile(LevelPath(name));
    if (!file.profile) {
        std::fprintf(stderr, "bench: %s does not load:\n%s\n", name.c_str(),
                     file.errors.ToString().c_str());
        return 0;
    }
    // The first file gets 900, the second 901. A file that failed to load is not in the map, so it
    // uses up no number and is read again on the next call.
    int number = kFirstBenchLevel + static_cast<int>(numbers.size());
    Level::Register(file.profile, number);
    numbers[name] = number;
    return number;
}

// Platform doubles, silence and a fresh data folder for one level in play.
struct LevelInPlay::Environment {
    Environment() {
        app::InstallQuietWorld();
        data = app::OpenTemporaryPlayerData();
        UserProfile profile;
        // Takes the last entry of Level::all, so at least one level must be registered before an
        // Environment is made.
        profile.current_level = Level::all.rbegin()->first;
        profile["life"] = 5;
        engine::Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
        UserProfileUtils::WriteProfileOnDevice(profile);
    }
    ~Environment() {
        SessionEvents::main().Clear();
        engine::Preferences::OpenInMemory();
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!data.empty()) fs::remove_all(data, ignored);
        engine::Platform::InstallDesktop();
    }
    fs::path data;
};

// environment_ is declared before driver_, so the platform doubles and player data are in place
// before the driver exists and outlast it on destruction.
LevelInPlay::LevelInPlay(int level, uint64_t seed)
    : environment_(std::make_unique<Environment>()), driver_(seed) {
    engine::Screen::SetSize(720, 1280);
    engine::ContentErrors errors;
    if (!driver_.LoadScene(kGameScene, errors)) {
        error_ = "the game scene does not load: " + errors.ToString();
        return;
    }
    if (!RunUntil(driver_, Settled, 60)) {
        error_ = "the first page never settled";
        return;
    }
    Level::LoadLevel(level);
    if (!RunUntil(
            driver_,
            [] { return UIAssistant::main->GetCurrentPage() == "LevelSelectedPopup" && Settled(); },
            60)) {
        error_ = "the level popup never showed";
        return;
    }
    if (!FieldAssistant::main) {
        error_ = "the game scene has no field assistant";
        return;
    }
    FieldAssistant::main->StartLevel();
    if (!StepUntilQuiet()) error_ = "the board never came to rest";
}

// Defined here because the unique_ptr needs the complete Environment, which the header only
// declares.
LevelInPlay::~LevelInPlay() = default;

bool LevelInPlay::Quiet() {
    return SessionAssistant::main && SessionAssistant::main->CanIWait();
}

bool LevelInPlay::StepUntilQuiet(int quietFrames, float maxSeconds) {
    int quiet = 0;
    return driver_.RunUntil(
        [&] {
            // One busy frame starts the count over: with quietFrames 3, the answers yes, yes, no,
            // yes, yes, yes count 1, 2, 0, 1, 2, 3 and end on the sixth.
            quiet = Quiet() ? quiet + 1 : 0;
            return quiet >= quietFrames;
        },
        maxSeconds);
}

namespace {
struct Current {
    std::unique_ptr<LevelInPlay> game;
    std::string file;
};
Current& current() {
    static Current c;
    return c;
}
}  // namespace

LevelInPlay* CurrentGame(const std::string& file) {
    Current& c = current();
    // A game that failed is kept too, so asking again returns null at once without a second
    // attempt or message.
    if (c.game && c.file == file) return c.game->error().empty() ? c.game.get() : nullptr;
    // The old game must go before the new one is built: its Environment clears the session events
    // and reinstalls the desktop platform, which would undo the new game's setup.
    c.game.reset();
    int level = RegisterLevel(file);
    if (level == 0) return nullptr;
    c.game = std::make_unique<LevelInPlay>(level, /*seed=*/1);
    c.file = file;
    if (!c.game->error().empty()) {
        std::fprintf(stderr, "bench: %s: %s\n", file.c_str(), c.game->error().c_str());
        return nullptr;
    }
    return c.game.get();
}

LevelInPlay* CurrentShippedGame(int level) {
    Current& c = current();
    const std::string key = "shipped level " + std::to_string(level);
    if (c.game && c.file == key) return c.game->error().empty() ? c.game.get() : nullptr;
    c.game.reset();
    LoadContentOnce();
    c.game = std::make_unique<LevelInPlay>(level, /*seed=*/1);
    c.file = key;
    if (!c.game->error().empty()) {
        std::fprintf(stderr, "bench: %s: %s\n", key.c_str(), c.game->error().c_str());
        return nullptr;
    }
    return c.game.get();
}

void EndCurrentGame() {
    current().game.reset();
    current().file.clear();
}

}  // namespace bench
