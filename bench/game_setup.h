// What the benchmarks share: the game's content loaded once, the benchmark levels, and the
// real game scene with one level in play, headless, entered the way a player enters it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/headless/driver.h"

namespace bench {

// A file of bench/levels.
std::filesystem::path LevelPath(const std::string& name);

// Loads clips, templates, levels and sprites once per process; sounds by name only.
void LoadContentOnce();

// Registers a level of bench/levels under a number past the shipped levels (the same file
// keeps its number). 0, after a line on standard error, when the file does not load.
int RegisterLevel(const std::string& name);

// The game scene with a level in play: fixed-answer platform services, no sound, a fresh
// data folder with every level open. The constructor steps frames until the board is full
// and quiet; error() says what went wrong when it could not get there.
class LevelInPlay {
  public:
    // The screen is 720 x 1280, the size the frame and drawing budgets are set for.
    LevelInPlay(int level, uint64_t seed);
    ~LevelInPlay();
    LevelInPlay(const LevelInPlay&) = delete;
    LevelInPlay& operator=(const LevelInPlay&) = delete;

    const std::string& error() const { return error_; }
    engine::headless::Driver& driver() { return driver_; }

    void Step() { driver_.Step(); }
    // The session plays and no chip moves.
    static bool Quiet();
    // Steps until the board has been quiet for `quietFrames` frames in a row; false when
    // that takes longer than `maxSeconds` of frame time.
    bool StepUntilQuiet(int quietFrames = 30, float maxSeconds = 120);

  private:
    struct Environment;
    std::unique_ptr<Environment> environment_;
    engine::headless::Driver driver_;
    std::string error_;
};

// The game of a benchmark level, made on first use and kept while the same level is asked
// for: the library calls a benchmark several times while it finds how many iterations to
// time, and each call goes on with the same game. One at a time, since the board's
// registries hold one game per thread; none (after a line on standard error) when the
// level cannot be played.
LevelInPlay* CurrentGame(const std::string& file);
// The same for a level of the game as shipped.
LevelInPlay* CurrentShippedGame(int level);
// Ends that game, so that a simulated run may start from a process without one.
void EndCurrentGame();

}  // namespace bench
