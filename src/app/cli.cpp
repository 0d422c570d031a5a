#include "app/cli.h"

#include "app/calibration.h"
#include "app/check.h"
#include "app/game_scene.h"
#include "app/simulate.h"
#include "app/play.h"
#include "app/shot.h"
#include "editor/editor_window.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace app {

int RunCommandLine(int argc, char** argv) {
    CLI::App cli{"Dewdrop Meadow, a match-three puzzle game in a morning meadow."};
    cli.set_version_flag("--version", std::string("dewdrop ") + DEWDROP_VERSION);
    cli.require_subcommand(0, 1);

    struct PlayOptions {
        int level = 0;
        std::string levelFile, capture, dataDir, size = "540x960", lang;
        uint64_t seed = 0;
        bool fullscreen = false, mute = false;
    } play;
    auto addPlayOptions = [&](CLI::App* app) {
        app->add_option("--level", play.level, "Start this level at once");
        app->add_option("--level-file", play.levelFile, "Start this level file at once");
        app->add_option("--capture", play.capture, "Save the last frame drawn as PNG here (tests)");
        app->add_option("--data-dir", play.dataDir, "Where player data is kept");
        app->add_option("--seed", play.seed, "Seed of the game's randomness");
        app->add_option("--size", play.size, "Window size, WxH");
        app->add_flag("--fullscreen", play.fullscreen, "Start in full screen");
        app->add_flag("--mute", play.mute, "Start without sound");
        app->add_option("--lang", play.lang, "Language name, e.g. English");
    };
    addPlayOptions(&cli);
    auto* playCmd = cli.add_subcommand("play", "Play the game in a window (the default)");
    addPlayOptions(playCmd);

    auto* simulate = cli.add_subcommand("simulate", "Let a bot play levels headless");
    int simLevel = 0, runs = 1, jobs = 1;
    std::string levelFile, bot = "greedy", trace;
    uint64_t simSeed = 1;
    bool all = false, json = false;
    float maxSeconds = 1800;
    simulate->add_option("--level", simLevel, "Level number");
    simulate->add_option("--level-file", levelFile, "A level file to play");
    simulate->add_flag("--all", all, "Every shipped level");
    simulate->add_option("--runs", runs, "Runs per level");
    simulate->add_option("--seed", simSeed, "First seed");
    simulate->add_option("--bot", bot, "greedy, random or hint")->check(CLI::IsMember({"greedy", "random", "hint"}));
    simulate->add_option("--jobs", jobs, "Runs played at once (0: one per core)");
    simulate->add_option("--trace", trace, "Write a JSON Lines trace");
    simulate->add_flag("--json", json, "Print the summary as JSON");
    simulate->add_option("--max-seconds", maxSeconds, "Game seconds before a run is a timeout");

    auto* check = cli.add_subcommand("check", "Validate content: levels, templates, scenes, languages");
    std::vector<std::string> checkPaths;
    check->add_option("paths", checkPaths, "Files or folders (default: all shipped content)");

    auto* shot = cli.add_subcommand("shot", "Render a level or page headless to a PNG");
    int shotLevel = 0;
    std::string shotFile, out, shotSize = "540x960", page, shotLang, shotBot;
    float seconds = 3;
    shot->add_option("--level", shotLevel, "Level number");
    shot->add_option("--level-file", shotFile, "A level file");
    shot->add_option("--out", out, "PNG file to write")->required();
    shot->add_option("--seconds", seconds, "Game seconds to run before the picture");
    shot->add_option("--size", shotSize, "Picture size, WxH");
    shot->add_option("--page", page,
                     "Page to show (with a level: after its seconds of play; Consent: the "
                     "first start's screen)");
    shot->add_option("--lang", shotLang, "Language name, e.g. Russian");
    shot->add_option("--bot", shotBot, "With a level: who plays it, greedy, random or hint")
        ->check(CLI::IsMember({"greedy", "random", "hint"}));

    // `dewdrop calibrate`: the greedy bot measures a level and proposes its numbers.
    auto* calibrate = cli.add_subcommand("calibrate", "Measure levels with the greedy bot and propose limits and stars");
    CalibrateCommand cal;
    calibrate->add_option("--level", cal.level, "Level number");
    calibrate->add_option("--level-file", cal.levelFile, "A level file to measure");
    calibrate->add_flag("--all", cal.all, "Every shipped level");
    calibrate->add_option("--runs", cal.options.runs, "Runs per level (seeds from --seed on)");
    calibrate->add_option("--seed", cal.options.seed, "First seed");
    calibrate->add_option("--jobs", cal.options.jobs, "Runs played at once (0: one per core)");
    calibrate->add_option("--target", cal.options.targetWinRate, "Win rate the proposal aims at");
    calibrate->add_option("--targets", cal.targets, "Win rates per level, in level order")->delimiter(',');
    calibrate->add_option("--max-seconds", cal.options.maxSeconds, "Game seconds before a run is a timeout");
    calibrate->add_flag("--json", cal.json, "Print simulate's JSON with a calibration per level");
    calibrate->add_flag("--progress", cal.progress, "Report the runs played on standard error");

    // `dewdrop edit`: the level editor in a window.
    auto* edit = cli.add_subcommand("edit", "Edit a level in a window: paint, check, play-test, calibrate");
    editor::EditorSettings editSettings;
    std::string newSize;
    edit->add_option("file", editSettings.file, "The level file (with --new: where it is saved)");
    edit->add_option("--level", editSettings.level, "A shipped level by number");
    edit->add_option("--new", newSize, "A new board, WxH (up to 12x12)");
    edit->add_option("--lang", editSettings.lang, "English or Russian");
    edit->add_option("--runs", editSettings.runs, "Calibration runs");
    edit->add_option("--target", editSettings.target, "Win rate the calibration proposes for");
    edit->add_option("--shots", editSettings.shotDir, "F12 saves a picture of the window here");

    CLI11_PARSE(cli, argc, argv);
    UseGameScenes();

    if (*simulate) {
        SimulateOptions options;
        options.level = simLevel;
        options.levelFile = levelFile;
        options.all = all;
        options.runs = runs;
        options.seed = simSeed;
        options.bot = BotKindByName(bot).value_or(BotKind::Greedy);
        options.jobs = jobs;
        options.trace = trace;
        options.json = json;
        options.maxSeconds = maxSeconds;
        return RunSimulate(options, std::cout, std::cerr);
    }
    if (*check) return RunCheck(checkPaths);
    if (*calibrate) return RunCalibrate(cal, std::cout, std::cerr);
    if (*edit) {
        if (!newSize.empty() &&
            !ParseSize(newSize, editSettings.newWidth, editSettings.newHeight)) {
            std::fprintf(stderr, "dewdrop edit: --new wants WxH, e.g. 7x7 (got '%s')\n", newSize.c_str());
            return 1;
        }
        std::error_code ec;
        editSettings.binary = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (editSettings.binary.empty()) editSettings.binary = argv[0];
        return editor::RunEditor(editSettings);
    }
    if (*shot) {
        ShotOptions options;
        if (!ParseSize(shotSize, options.width, options.height)) {
            std::fprintf(stderr, "dewdrop shot: --size wants WxH, e.g. 540x960 (got '%s')\n", shotSize.c_str());
            return 1;
        }
        options.out = out;
        options.seconds = seconds;
        options.page = page;
        options.level = shotLevel;
        options.levelFile = shotFile;
        options.lang = shotLang;
        options.bot = shotBot;
        return RunShot(options, ShotSceneBuilder());
    }
    PlaySettings settings;
    if (!ParseSize(play.size, settings.width, settings.height)) {
        std::fprintf(stderr, "dewdrop play: --size wants WxH, e.g. 540x960 (got '%s')\n", play.size.c_str());
        return 1;
    }
    settings.fullscreen = play.fullscreen;
    settings.mute = play.mute;
    settings.level = play.level;
    settings.levelFile = play.levelFile;
    settings.capturePath = play.capture;
    settings.dataDir = play.dataDir;
    settings.lang = play.lang;
    settings.seed = play.seed;
    return RunPlay(settings, GetPlaySceneBuilder());
}

}  // namespace app
