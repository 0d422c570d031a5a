/*
 * Plays levels many times with the greedy bot and works out from the results a move limit and
 * three star scores that would bring each level to a target win rate. RunCalibrate checks the
 * command and hands the levels to Calibrate, which plays each run through RunInProcesses. A run
 * comes back as JSON text holding its result and what a lost board still held; Calibrate matches
 * the answers to their plans by index, groups them by level and asks Propose for new values. The
 * outcome is then printed as text or as JSON.
 */
#include "app/calibration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "blockers/iblock.h"
#include "blockers/jelly.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "engine/content_error.h"
#include "engine/log.h"
#include "level/level.h"
#include "level/level_profile.h"
#include "ui/ui_assistant.h"

namespace app {

using Tamsel::Utils::int2;

namespace {

// A level limited by moves starts with this many more than its limit (the session's
// start), so a run that needed m moves fits a limit of m minus these.
constexpr int kExtraMovesAtStart = 20;

// 125 rounds to 120 and 135 to 140; with `down`, 139 gives 130.
int Round10(double value, bool down = false) {
    // Halves to even, as the game rounds.
    return down ? int(std::floor(value / 10) * 10) : int(std::nearbyint(value / 10) * 10);
}

// Keeps each star at least 10 above the one before, since quantiles of close scores can round to
// the same number: 50, 40, 45 becomes 50, 60, 70.
void Rising(int stars[3]) {
    stars[1] = std::max(stars[1], stars[0] + 10);
    stars[2] = std::max(stars[2], stars[1] + 10);
}

// Runs with another result, such as "error", stay in the list of runs but out of the statistics
// and the proposal.
bool Played(const RunResult& r) {
    return r.result == "win" || r.result == "lose";
}

// What the board of a lost run still holds, cell by cell, when the lose page shows.
std::vector<HeatCell> LeftUndone(FieldTarget target) {
    std::vector<HeatCell> cells;
    for (const auto& [position, ref] : Slot::all) {
        Slot* slot = ref.get();
        if (!slot) continue;
        HeatCell h;
        h.cell = position;
        h.jelly = slot->jelly && slot->jelly->level > 0;
        h.block = bool(slot->block);
        // Cells without jam count only when jam is the goal; on other levels they would mark
        // nearly the whole board as undone.
        h.noJam = target == FieldTarget::Jam && !slot->jam;
        h.sugar = slot->chip() && slot->chip()->chipType == "Sugar";
        if (h.total() > 0) cells.push_back(h);
    }
    return cells;
}

// Each cell is a plain array, so the order of the six values must stay the same as in
// HeatFromJson.
nlohmann::json HeatToJson(const std::vector<HeatCell>& cells) {
    nlohmann::json list = nlohmann::json::array();
    for (const HeatCell& h : cells)
        list.push_back({h.cell.x, h.cell.y, h.jelly, h.block, h.noJam, h.sugar});
    return list;
}

std::vector<HeatCell> HeatFromJson(const nlohmann::json& j) {
    std::vector<HeatCell> cells;
    if (!j.is_array()) return cells;
    for (const auto& e : j) {
        HeatCell h;
        h.cell = int2(e[0].get<int>(), e[1].get<int>());
        h.jelly = e[2];
        h.block = e[3];
        h.noJam = e[4];
        h.sugar = e[5];
        cells.push_back(h);
    }
    return cells;
}

// One run as `dewdrop simulate` plays it, and what its board held at the lose page.
std::string PlayMeasuredRun(const RunPlan& base) {
    RunPlan plan = base;
    std::vector<HeatCell> left;
    int listener = -1;
    // A level that is not loaded counts as having no target, rather than making at() throw.
    FieldTarget target =
        Level::all.count(plan.level) ? Level::all.at(plan.level)->target : FieldTarget::None;
    // The board is read at the moment the lose page shows, not after PlayRun has returned. The
    // listener holds references to locals of this function, so it must be removed before the
    // function ends; -1 means it was never added.
    plan.prepareScene = [&](engine::Scene&) {
        listener = UIAssistant::onShowPage.AddListener([&](const std::string& page) {
            if (page == "YouLose") left = LeftUndone(target);
        });
    };
    RunResult result = PlayRun(plan);
    if (listener >= 0) UIAssistant::onShowPage.RemoveListener(listener);
    // Answers travel between processes as strings, so the result and the cells are packed into one
    // JSON text that Calibrate unpacks.
    return nlohmann::json{{"run", result.ToJson()}, {"heat", HeatToJson(left)}}.dump();
}

}  // namespace

// Returns a value from the list and never a blend of two: the one at rank ceil(q * n), counted
// from 1. With 10 values and q = 0.25 that is rank 3, the third smallest. The rank is held within
// the list, and an empty list gives 0. The list is taken by value because it gets sorted.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    long n = long(values.size());
    long i = std::min(n - 1, std::max(0L, long(std::ceil(q * double(n))) - 1));
    return values[size_t(i)];
}

// `rate` is the share of runs that should win, above 0 and at most 1. Without a played run the
// stars come out as 10, 20 and 30, and no limit is proposed.
Proposal Propose(const LevelProfile& level, const std::vector<RunResult>& runs, double rate) {
    Proposal p;
    std::vector<double> scores, won, needed;
    for (const RunResult& r : runs) {
        if (!Played(r)) continue;
        scores.push_back(r.score);
        if (r.result == "win") won.push_back(r.score);
        // A lost run counts as needing infinitely many moves, so it sorts behind all won runs and
        // still takes part in the share.
        needed.push_back(r.result == "win" ? r.movesUsed : std::numeric_limits<double>::infinity());
    }
    if (level.target == FieldTarget::None) {
        // A score level is won with the first star when the limit runs out, and at once
        // with the third: the first star is what the bot reaches in the target share.
        p.stars[0] = std::max(10, Round10(Quantile(scores, 1 - rate), true));
        p.stars[1] = Round10(Quantile(scores, 1 - rate / 2));
        p.stars[2] = Round10(Quantile(scores, 1 - rate / 6));
        p.note = "a score level keeps its limit; the stars decide it";
    } else {
        // A goal level is decided by its goal: the first star lies well below the scores of
        // nearly all won runs, the others spread over them.
        const std::vector<double>& base = won.empty() ? scores : won;
        // Half the 10% quantile: 1230 gives 615, rounded down to 610.
        p.stars[0] = std::max(10, Round10(Quantile(base, 0.10) / 2, true));
        p.stars[1] = Round10(Quantile(base, 0.50));
        p.stars[2] = Round10(Quantile(base, 0.85));
        if (level.limitation == Limitation::Time) {
            p.note = "a timed level spends its clock in the win bonus: try limits and compare";
        } else {
            // The number of moves within which the target share of runs had won. With 10 runs and
            // a rate of 0.5 it is the fifth smallest: if that run used 38 moves, the limit becomes
            // 38 - 20 = 18. With only four wins the fifth is infinite, and the note asks for more
            // moves instead.
            double budget = Quantile(needed, rate);
            // The empty case needs its own test because Quantile then returns 0, which would pass
            // for a limit of 1. Infinity must be caught before the conversion to int below.
            if (needed.empty() || std::isinf(budget))
                p.note = fmt::format(
                    "the runs won less often than {:.0f}%: give it more moves "
                    "and calibrate again",
                    100 * rate);
            else
                p.limit = std::max(1, int(budget) - kExtraMovesAtStart);
        }
    }
    Rising(p.stars);
    return p;
}

// `targets` goes with `levels` by position; levels beyond its end use the target rate of the
// options. The results come back in the order of `levels`.
std::vector<LevelCalibration> Calibrate(const std::vector<int>& levels,
                                        const std::vector<double>& targets,
                                        const CalibrationOptions& options) {
    std::vector<RunPlan> plans;
    for (int level : levels)
        for (int k = 0; k < options.runs; ++k) {
            RunPlan plan;
            plan.level = level;
            // Every level is played with the same row of seeds, so its runs do not depend on which
            // other levels are calibrated with it.
            plan.seed = options.seed + uint64_t(k);
            plan.bot = BotKind::Greedy;
            plan.maxSeconds = options.maxSeconds;
            plans.push_back(plan);
        }
    // hardware_concurrency may return 0 when the count is unknown, hence at least one job.
    const int jobs =
        options.jobs > 0 ? options.jobs : std::max(1, int(std::thread::hardware_concurrency()));
    const int total = int(plans.size());
    // Without a progress bar all runs go at once; with one, in batches of a few per worker.
    const int batch = options.progress ? std::max(jobs * 4, 1) : std::max(total, 1);
    std::vector<std::optional<std::string>> answers;
    // With 8 jobs and a progress callback a batch is 32 runs, so 100 runs go as 32, 32, 32 and 4,
    // with a report after each batch.
    for (int start = 0; start < total; start += batch) {
        int count = std::min(batch, total - start);
        // The index i counts within the batch, so `start` is added to find the plan. Answers are
        // appended batch by batch, because the loop below pairs answers[i] with plans[i].
        auto part = RunInProcesses(
            count, jobs, [&](int i) { return PlayMeasuredRun(plans[size_t(start + i)]); });
        answers.insert(answers.end(), part.begin(), part.end());
        if (options.progress) options.progress(start + count, total);
    }

    std::map<int, LevelCalibration> byLevel;
    std::map<int, std::map<std::pair<int, int>, HeatCell>> heat;
    for (size_t i = 0; i < plans.size(); ++i) {
        RunResult r;
        std::vector<HeatCell> left;
        if (answers[i]) {
            // Parsing without exceptions: a broken answer is discarded, which leaves the result
            // empty and makes the run an error below.
            auto j = nlohmann::json::parse(*answers[i], nullptr, false);
            if (!j.is_discarded()) {
                r = RunResult::FromJson(j["run"]);
                left = HeatFromJson(j["heat"]);
            }
        }
        // A run without a usable answer takes its level and seed from the plan, so it is still
        // listed under its level and can be named in the error output.
        if (r.result.empty() || !answers[i]) {
            r.level = plans[i].level;
            r.seed = plans[i].seed;
            r.result = "error";
            r.error = "the run's process died";
        }
        LevelCalibration& c = byLevel[r.level];
        c.level = r.level;
        if (Played(r)) {
            c.movesUsed.push_back(r.movesUsed);
            c.secondsUsed.push_back(r.gameSeconds);
            c.scores.push_back(r.score);
        }
        if (r.result == "lose") {
            ++c.lostRuns;
            for (const HeatCell& h : left) {
                // Adds up, cell by cell, in how many lost runs each kind of thing was still there.
                HeatCell& sum = heat[r.level][{h.cell.x, h.cell.y}];
                sum.cell = h.cell;
                sum.jelly += h.jelly;
                sum.block += h.block;
                sum.noJam += h.noJam;
                sum.sugar += h.sugar;
            }
        }
        // Moved only now, because the level, result and scores of the run are read above.
        c.runs.push_back(std::move(r));
    }

    std::vector<LevelCalibration> out;
    for (size_t li = 0; li < levels.size(); ++li) {
        // Goes by the list that was asked for, not by the map, so the caller's order is kept and a
        // level without runs still gets an entry.
        LevelCalibration& c = byLevel[levels[li]];
        c.level = levels[li];
        auto summary = Summarize(c.runs);
        if (!summary.empty()) c.summary = summary.front();
        double rate = li < targets.size() ? targets[li] : options.targetWinRate;
        if (Level::all.count(c.level)) c.proposal = Propose(*Level::all.at(c.level), c.runs, rate);
        for (auto& [key, h] : heat[c.level])
            c.heat.push_back(h);
        // Rows from the highest y down, and from left to right within a row: [2, 5] comes before
        // [0, 4].
        std::sort(c.heat.begin(), c.heat.end(), [](auto& a, auto& b) {
            return a.cell.y != b.cell.y ? a.cell.y > b.cell.y : a.cell.x < b.cell.x;
        });
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// How many values fall in each of `bins` equal parts of their range.
nlohmann::ordered_json Histogram(const std::vector<double>& values, int bins = 10) {
    // An empty list gives JSON null rather than an object of zeros.
    nlohmann::ordered_json h;
    if (values.empty()) return h;
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    // When all values are equal a width of 1 avoids a division by zero, and they all land in the
    // first bin.
    double width = hi > lo ? (hi - lo) / bins : 1;
    std::vector<int> counts(size_t(bins), 0);
    // The largest value would fall just past the last bin and is put into it. For values from 0 to
    // 50 the width is 5: 12 goes to bin 2, and 50 works out as 10 and goes to bin 9.
    for (double v : values)
        ++counts[size_t(std::min(bins - 1, int((v - lo) / width)))];
    auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
    h["from"] = rounded(lo);
    h["binWidth"] = rounded(width);
    h["counts"] = counts;
    h["median"] = rounded(Quantile(values, 0.5));
    h["p10"] = rounded(Quantile(values, 0.1));
    h["p90"] = rounded(Quantile(values, 0.9));
    return h;
}

template <typename T>
std::vector<double> AsDoubles(const std::vector<T>& v) {
    return std::vector<double>(v.begin(), v.end());
}

}  // namespace

nlohmann::ordered_json CalibrationJson(const CalibrationOptions& options,
                                       const std::vector<LevelCalibration>& levels) {
    // The output is the simulate summary with a calibration block added to each level, so the
    // options are first put in the form SummaryJson takes.
    SimulateOptions sim;
    sim.bot = BotKind::Greedy;
    sim.seed = options.seed;
    sim.runs = options.runs;
    sim.maxSeconds = options.maxSeconds;
    std::vector<LevelSummary> summaries;
    std::vector<RunResult> runs;
    for (const LevelCalibration& c : levels) {
        summaries.push_back(c.summary);
        runs.insert(runs.end(), c.runs.begin(), c.runs.end());
    }
    nlohmann::ordered_json out = SummaryJson(sim, summaries, runs);
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelCalibration& c = levels[i];
        nlohmann::ordered_json cal;
        cal["movesUsed"] = Histogram(AsDoubles(c.movesUsed));
        cal["secondsUsed"] = Histogram(AsDoubles(c.secondsUsed));
        cal["score"] = Histogram(AsDoubles(c.scores));
        nlohmann::ordered_json proposal;
        // The limit is written even when there is none, as null, so the key is there for every
        // level.
        proposal["limit"] = c.proposal.limit ? nlohmann::ordered_json(*c.proposal.limit)
                                             : nlohmann::ordered_json(nullptr);
        proposal["stars"] = {c.proposal.stars[0], c.proposal.stars[1], c.proposal.stars[2]};
        if (!c.proposal.note.empty()) proposal["note"] = c.proposal.note;
        cal["proposal"] = proposal;
        cal["lostRuns"] = c.lostRuns;
        nlohmann::ordered_json heat = nlohmann::ordered_json::array();
        for (const HeatCell& h : c.heat)
            heat.push_back({{"cell", {h.cell.x, h.cell.y}},
                            {"jelly", h.jelly},
                            {"block", h.block},
                            {"noJam", h.noJam},
                            {"sugar", h.sugar}});
        cal["leftUndone"] = heat;
        // Relies on SummaryJson listing the levels in the order of the summaries handed to it.
        out["levels"][i]["calibration"] = cal;
    }
    return out;
}

std::string CalibrationText(const std::vector<LevelCalibration>& levels) {
    std::string text;
    for (const LevelCalibration& c : levels) {
        const LevelSummary& s = c.summary;
        text += fmt::format("level {}: greedy bot, {} runs\n", c.level, s.runs);
        text += fmt::format("  win rate     {:.0f}%  ({} won, {} lost)\n", 100 * s.winRate(),
                            s.wins, s.losses);
        std::vector<double> moves = AsDoubles(c.movesUsed), scores = AsDoubles(c.scores);
        text += fmt::format("  moves used   median {:.0f}  10% {:.0f}  90% {:.0f}\n",
                            Quantile(moves, 0.5), Quantile(moves, 0.1), Quantile(moves, 0.9));
        text += fmt::format("  score        median {:.0f}  10% {:.0f}  90% {:.0f}\n",
                            Quantile(scores, 0.5), Quantile(scores, 0.1), Quantile(scores, 0.9));
        text += "  proposal     ";
        if (c.proposal.limit) text += fmt::format("limit {}, ", *c.proposal.limit);
        text += fmt::format("stars {} / {} / {}\n", c.proposal.stars[0], c.proposal.stars[1],
                            c.proposal.stars[2]);
        if (!c.proposal.note.empty()) text += "               (" + c.proposal.note + ")\n";
        if (c.lostRuns > 0) {
            text += fmt::format("  left undone in {} lost runs:", c.lostRuns);
            int shown = 0;
            // Sorts a copy, so the cells of the result keep their board order. The stable sort
            // leaves cells with equal totals in that order too, and the five worst are shown.
            std::vector<HeatCell> worst = c.heat;
            std::stable_sort(worst.begin(), worst.end(),
                             [](auto& a, auto& b) { return a.total() > b.total(); });
            for (const HeatCell& h : worst) {
                if (shown++ == 5) break;
                text += fmt::format(" [{}, {}] {}", h.cell.x, h.cell.y, h.total());
            }
            text += "\n";
        }
    }
    return text;
}

// Returns 1 for a bad command, for no levels to play, or when at least one run neither won nor
// lost. In that last case the report is still written, after a line on `err` for each such run.
int RunCalibrate(const CalibrateCommand& command, std::ostream& out, std::ostream& err) {
    engine::Log::SetEcho(false);
    engine::ContentErrors content;
    PrepareRuns(content);
    SimulateOptions which;
    which.level = command.level;
    which.levelFile = command.levelFile;
    which.all = command.all;
    std::vector<int> levels = LevelsToPlay(which, err);
    if (levels.empty()) return 1;
    if (command.options.runs < 1) {
        err << "dewdrop calibrate: --runs must be at least 1\n";
        return 1;
    }
    // The default rate is checked with the listed ones, as levels without a target of their own
    // use it. Written as a negated range, the test turns away NaN as well.
    std::vector<double> rates = command.targets;
    rates.push_back(command.options.targetWinRate);
    for (double t : rates)
        if (!(t > 0 && t <= 1)) {
            err << "dewdrop calibrate: a target win rate lies above 0 and at most 1\n";
            return 1;
        }
    CalibrationOptions options = command.options;
    // Setting the callback also makes Calibrate work in batches. std::endl flushes each line, so a
    // program reading the output sees progress at once.
    if (command.progress)
        options.progress = [&err](int done, int total) {
            err << "progress " << done << " " << total << std::endl;
        };
    auto result = Calibrate(levels, command.targets, options);
    bool bad = false;
    for (const LevelCalibration& c : result)
        for (const RunResult& r : c.runs)
            if (!Played(r)) {
                bad = true;
                err << fmt::format("level {} seed {}: {} {}\n", r.level, r.seed, r.result, r.error);
            }
    if (command.json)
        out << CalibrationJson(command.options, result).dump(2) << "\n";
    else
        out << CalibrationText(result);
    return bad ? 1 : 0;
}

}  // namespace app
