// Calibration of a level: the greedy bot plays it many times, from seed 1 on, on every
// core, and the runs say how hard the level is: the win rate, the moves or seconds used,
// the scores, a limit and star scores that would give a chosen win rate, and where lost
// runs left their work undone. The runs are `dewdrop simulate`'s own (PlayRuns), so every
// figure equals what `dewdrop simulate` prints for the same seeds. The level editor and
// tools/levels/calibrate.py both calibrate through here.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/simulate.h"
#include "core/int2.h"

class LevelProfile;

namespace app {

struct CalibrationOptions {
    int runs = 200;
    uint64_t seed = 1;  // run k plays with seed + k, as in `dewdrop simulate`
    int jobs = 0;       // 0: one per core
    float maxSeconds = 1800;
    double targetWinRate = 0.8;
    // Called between batches of runs with the runs played so far; the runs then come in
    // batches of a few per worker so that a progress bar moves.
    std::function<void(int done, int total)> progress;
};

// What lost runs left undone in one cell: in how many of them jelly was still there,
// a blocker still stood, jam had not reached the cell (on a jam level), or a sugar drop
// still sat in it.
struct HeatCell {
    Tamsel::Utils::int2 cell;
    int jelly = 0, block = 0, noJam = 0, sugar = 0;
    int total() const { return jelly + block + noJam + sugar; }
};

// A limit and star scores for the target win rate, by the rules the level set is tuned
// with. The limit is proposed only for a goal level limited by moves, and only when the
// target rate is reached within the moves the runs had; `note` says why not otherwise.
struct Proposal {
    std::optional<int> limit;
    int stars[3] = {0, 0, 0};
    std::string note;
};

struct LevelCalibration {
    int level = 0;
    LevelSummary summary;         // as `dewdrop simulate` summarizes the runs
    std::vector<RunResult> runs;  // in seed order
    std::vector<int> movesUsed;   // of the runs played to a win or a loss, in seed order
    std::vector<float> secondsUsed;
    std::vector<int> scores;
    Proposal proposal;
    int lostRuns = 0;
    std::vector<HeatCell> heat;  // cells where a lost run left something, top row first
};

// The value below which a share q of the values lie (nearest rank); 0 for none.
double Quantile(std::vector<double> values, double q);
// The proposal from a level and its runs.
Proposal Propose(const LevelProfile& level, const std::vector<RunResult>& runs,
                 double targetWinRate);

// Calibrates registered levels (Level::all), each with its own target win rate
// (`targets[i]` for `levels[i]`; options.targetWinRate where none is given). The process
// must hold the game's content (PrepareRuns).
std::vector<LevelCalibration> Calibrate(const std::vector<int>& levels,
                                        const std::vector<double>& targets,
                                        const CalibrationOptions& options);

// The --json output: `dewdrop simulate --json`'s own object for the same runs, with a
// "calibration" object added to each level.
nlohmann::ordered_json CalibrationJson(const CalibrationOptions& options,
                                       const std::vector<LevelCalibration>& levels);
std::string CalibrationText(const std::vector<LevelCalibration>& levels);

struct CalibrateCommand {
    int level = 0;
    std::string levelFile;
    bool all = false;
    std::vector<double> targets;  // per level in order, for --all
    bool json = false;
    bool progress = false;  // "progress DONE TOTAL" lines on standard error
    CalibrationOptions options;
};
int RunCalibrate(const CalibrateCommand& command, std::ostream& out, std::ostream& err);

}  // namespace app
