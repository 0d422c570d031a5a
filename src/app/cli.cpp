/*
 * Declares the options of every subcommand, lets CLI11 parse the arguments and passes the filled
 * settings to the one Run function chosen. Options are bound by reference to locals of
 * RunCommandLine, so those must outlive the parse. Validators reject bad values during the parse;
 * window sizes, and the play level against the number of shipped levels, are tested afterwards.
 * Without a subcommand control falls through to the play code at the end. Usage errors return 2,
 * and otherwise the chosen command's result is the exit code.
 */
#include "app/cli.h"

#include "app/calibration.h"
#include "app/check.h"
#include "app/game_scene.h"
#include "app/play.h"
#include "app/shot.h"
#include "app/simulate.h"
#include "editor/editor_window.h"
#include "engine/resources.h"
#include "level/level_file.h"

#include <fmt/format.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace app {

namespace {

// Every option has a range; a value outside it is a usage error that names the option.
constexpr int kMaxLevel = 9999;

// A number within [lo, hi]; NaN and infinities are outside every range.
CLI::Validator FiniteRange(double lo, double hi) {
    // Built once and captured by value with the bounds, because the validator is called after this
    // function has returned.
    std::string range = fmt::format("{} to {}", lo, hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            // The end pointer shows how much was read. For "abc" it stays at the start, and for
            // "3x" it stops at the x; both are refused. "1e400" overflows to infinity and fails
            // the isfinite test.
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
                return "'" + text + "' is not a number from " + range;
            return "";
        },
        "NUMBER in " + range);
}

// A whole number within [lo, hi], read without wrapping ("-1" is not 2^64 - 1).
CLI::Validator WholeRange(long long lo, unsigned long long hi) {
    std::string range = fmt::format("{} to {}", lo, hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            // The sign is split off because strtoull accepts "-1" and wraps it to a huge value.
            // What remains must be digits alone, so a lone "-", "+5" and " 5" are refused.
            bool negative = !text.empty() && text[0] == '-';
            const char* digits = text.c_str() + (negative ? 1 : 0);
            if (!*digits ||
                std::string(digits).find_first_not_of("0123456789") != std::string::npos)
                return "'" + text + "' is not a whole number from " + range;
            // Overflow shows up in errno, which strtoull does not reset on success, so an old
            // error has to be cleared first. 18446744073709551616, one above the largest 64-bit
            // value, is refused this way.
            errno = 0;
            unsigned long long magnitude = std::strtoull(digits, nullptr, 10);
            // Compares magnitudes so that signed and unsigned bounds do not mix. For 1 to 9999,
            // "0" fails the lower bound and "-5" fails because lo is not negative. With lo = -10,
            // "-5" would pass as 5 <= 10.
            bool inside =
                errno == 0 &&
                (negative ? lo < 0 && magnitude <= static_cast<unsigned long long>(-lo)
                          : magnitude <= hi &&
                                (lo <= 0 || magnitude >= static_cast<unsigned long long>(lo)));
            if (!inside) return "'" + text + "' is not a whole number from " + range;
            return "";
        },
        "INT in " + range);
}

// Usage errors end with exit code 2; --help and --version with 0.
int UsageExit(CLI::App& cli, const CLI::ParseError& e) {
    // Prints the help, version or error text and gives CLI11's own code, whose various nonzero
    // values are all folded into 2.
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
}

// For mistakes found after the parse, with the same exit code as those CLI11 finds.
int UsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "dewdrop %s: %s\n", command.c_str(), message.c_str());
    return 2;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App cli{"Dewdrop Meadow, a match-three puzzle game in a morning meadow."};
    cli.set_version_flag("--version", std::string("dewdrop ") + DEWDROP_VERSION);
    // None is allowed, so that plain `dewdrop` starts the game; two subcommands in one call are a
    // usage error.
    cli.require_subcommand(0, 1);

    // One set of variables serves both the bare command and `play`, so `dewdrop --level 3` and
    // `dewdrop play --level 3` store the same setting.
    struct PlayOptions {
        // 0 stands for no level chosen; it cannot be typed, as the option's range starts at 1.
        int level = 0;
        std::string levelFile, capture, dataDir, size = "540x960", lang;
        uint64_t seed = 0;
        bool fullscreen = false, mute = false;
    } play;
    auto addPlayOptions = [&](CLI::App* app) {
        app->add_option("--level", play.level, "Start this level at once")
            ->check(WholeRange(1, kMaxLevel));
        app->add_option("--level-file", play.levelFile, "Start this level file at once");
        app->add_option("--capture", play.capture, "Save the last frame drawn as PNG here (tests)");
        app->add_option("--data-dir", play.dataDir, "Where player data is kept");
        app->add_option("--seed", play.seed, "Seed of the game's randomness")
            ->check(WholeRange(0, UINT64_MAX));
        app->add_option("--size", play.size, "Window size, WxH");
        app->add_flag("--fullscreen", play.fullscreen, "Start in full screen");
        app->add_flag("--mute", play.mute, "Start without sound");
        app->add_option("--lang", play.lang, "Language name, e.g. English");
    };
    addPlayOptions(&cli);
    // The returned pointer is used to add options and is not tested later, since play is what
    // remains when no other subcommand was given.
    auto* playCmd = cli.add_subcommand("play", "Play the game in a window (the default)");
    addPlayOptions(playCmd);

    auto* simulate = cli.add_subcommand("simulate", "Let a bot play levels headless");
    // These initial values are the defaults: a variable keeps its value when its option is absent.
    int simLevel = 0, runs = 1, jobs = 1;
    std::string levelFile, bot = "greedy", trace;
    uint64_t simSeed = 1;
    bool all = false, json = false;
    float maxSeconds = 1800;
    simulate->add_option("--level", simLevel, "Level number")->check(WholeRange(1, kMaxLevel));
    simulate->add_option("--level-file", levelFile, "A level file to play");
    simulate->add_flag("--all", all, "Every shipped level");
    simulate->add_option("--runs", runs, "Runs per level")->check(WholeRange(1, 100000));
    simulate->add_option("--seed", simSeed, "First seed")->check(WholeRange(0, UINT64_MAX));
    simulate->add_option("--bot", bot, "greedy, random or hint")
        ->check(CLI::IsMember({"greedy", "random", "hint"}));
    simulate
        ->add_option("--jobs", jobs, "Runs played at once (0: one per core; at most one per core)")
        ->check(WholeRange(0, 1000000));
    simulate->add_option("--trace", trace, "Write a JSON Lines trace");
    simulate->add_flag("--json", json, "Print the summary as JSON");
    simulate->add_option("--max-seconds", maxSeconds, "Game seconds before a run is a timeout")
        ->check(FiniteRange(1, 86400));

    auto* check =
        cli.add_subcommand("check", "Validate content: levels, templates, scenes, languages");
    std::vector<std::string> checkPaths;
    check->add_option("paths", checkPaths, "Files or folders (default: all shipped content)");

    auto* shot = cli.add_subcommand("shot", "Render a level or page headless to a PNG");
    int shotLevel = 0;
    std::string shotFile, out, shotSize = "540x960", page, shotLang, shotBot;
    float seconds = 3;
    shot->add_option("--level", shotLevel, "Level number")->check(WholeRange(1, kMaxLevel));
    shot->add_option("--level-file", shotFile, "A level file");
    // Leaving it out makes the parse fail, so the shot code below can rely on an output path
    // having been given.
    shot->add_option("--out", out, "PNG file to write")->required();
    shot->add_option("--seconds", seconds, "Game seconds to run before the picture")
        ->check(FiniteRange(0, 3600));
    shot->add_option("--size", shotSize, "Picture size, WxH");
    shot->add_option("--page", page,
                     "Page to show (with a level: after its seconds of play; Consent: the "
                     "first start's screen)");
    shot->add_option("--lang", shotLang, "Language name, e.g. Russian");
    shot->add_option("--bot", shotBot, "With a level: who plays it, greedy, random or hint")
        ->check(CLI::IsMember({"greedy", "random", "hint"}));

    // `dewdrop calibrate`: the greedy bot measures a level and proposes its numbers.
    auto* calibrate = cli.add_subcommand(
        "calibrate", "Measure levels with the greedy bot and propose limits and stars");
    // Options are stored straight in the command's struct, whose member initializers act as
    // defaults: 200 runs from seed 1 and a target win rate of 0.8.
    CalibrateCommand cal;
    calibrate->add_option("--level", cal.level, "Level number");
    calibrate->add_option("--level-file", cal.levelFile, "A level file to measure");
    calibrate->add_flag("--all", cal.all, "Every shipped level");
    calibrate->add_option("--runs", cal.options.runs, "Runs per level (seeds from --seed on)");
    calibrate->add_option("--seed", cal.options.seed, "First seed");
    calibrate->add_option("--jobs", cal.options.jobs, "Runs played at once (0: one per core)");
    calibrate->add_option("--target", cal.options.targetWinRate, "Win rate the proposal aims at");
    // The delimiter splits one argument into several values: --targets 0.9,0.8 gives the first
    // level 0.9 and the second 0.8.
    calibrate->add_option("--targets", cal.targets, "Win rates per level, in level order")
        ->delimiter(',');
    calibrate->add_option("--max-seconds", cal.options.maxSeconds,
                          "Game seconds before a run is a timeout");
    calibrate->add_flag("--json", cal.json, "Print simulate's JSON with a calibration per level");
    calibrate->add_flag("--progress", cal.progress, "Report the runs played on standard error");

    // `dewdrop edit`: the level editor in a window.
    auto* edit =
        cli.add_subcommand("edit", "Edit a level in a window: paint, check, play-test, calibrate");
    editor::EditorSettings editSettings;
    // Kept as text during the parse and split into width and height once `edit` is known to be the
    // command.
    std::string newSize;
    edit->add_option("file", editSettings.file, "The level file (with --new: where it is saved)");
    edit->add_option("--level", editSettings.level, "A shipped level by number");
    edit->add_option("--new", newSize, "A new board, WxH (up to 12x12)");
    edit->add_option("--lang", editSettings.lang, "English or Russian");
    edit->add_option("--runs", editSettings.runs, "Calibration runs");
    edit->add_option("--target", editSettings.target, "Win rate the calibration proposes for");
    edit->add_option("--shots", editSettings.shotDir, "F12 saves a picture of the window here");

    try {
        // CLI11 also throws for --help and --version, so those leave through the handler below as
        // well.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return UsageExit(cli, e);
    }
    // Placed after the parse, so help and usage errors return before it, and ahead of every
    // command.
    UseGameScenes();

    // A subcommand converts to true when it was given on the command line. At most one can be, so
    // the order of these tests does not matter.
    if (*simulate) {
        SimulateOptions options;
        options.level = simLevel;
        options.levelFile = levelFile;
        options.all = all;
        options.runs = runs;
        options.seed = simSeed;
        // The option's check has already limited the text to three names; value_or covers a lookup
        // that finds none.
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
            return UsageError("edit", "--new wants WxH, e.g. 7x7 (got '" + newSize + "')");
        }
        std::error_code ec;
        // On Linux this link leads to the running executable. With the error code a failure yields
        // an empty path instead of an exception, and argv[0] is used in its place.
        editSettings.binary = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (editSettings.binary.empty()) editSettings.binary = argv[0];
        return editor::RunEditor(editSettings);
    }
    if (*shot) {
        ShotOptions options;
        // Writes the width and height into the options on success; a size it refuses ends the
        // command before anything is rendered.
        if (!ParseSize(shotSize, options.width, options.height))
            return UsageError(
                "shot",
                "--size wants WxH from 1x1 to 8192x8192, e.g. 540x960 (got '" + shotSize + "')");
        options.out = out;
        options.seconds = seconds;
        options.page = page;
        options.level = shotLevel;
        options.levelFile = shotFile;
        options.lang = shotLang;
        options.bot = shotBot;
        return RunShot(options, ShotSceneBuilder());
    }
    // Reached with `play` or with no subcommand at all.
    PlaySettings settings;
    if (!ParseSize(play.size, settings.width, settings.height))
        return UsageError("play", "--size wants WxH from 1x1 to 8192x8192, e.g. 540x960 (got '" +
                                      play.size + "')");
    // The option's range allows up to 9999 whatever is shipped, so the real count is tested here.
    // With 50 level files, --level 51 passes the parse and is refused at this point. A level file
    // given by path skips this test.
    if (play.level > 0) {
        size_t count = LevelFiles(engine::Resources::Path("levels")).size();
        if (static_cast<size_t>(play.level) > count)
            return UsageError("play", fmt::format("--level {}: the game has {} levels (1 to {})",
                                                  play.level, count, count));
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
