#include "app/simulate.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "app/game_content.h"
#include "app/trace.h"
#include "board/board_invariants.h"
#include "board/field_assistant.h"
#include "engine/audio/audio.h"
#include "engine/headless/driver.h"
#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"
#include "engine/scene_loader.h"
#include "engine/scene_state.h"
#include "engine/time.h"
#include "engine/viewing.h"
#include "level/level.h"
#include "level/level_file.h"
#include "level/level_profile.h"
#include "progression/user_profile_utils.h"
#include "session/control_assistant.h"
#include "session/session_assistant.h"
#include "session/session_events.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

namespace app {

void InstallQuietWorld() {
    SessionEvents::main().Clear();
    engine::Audio::InstallNull();
    engine::Platform::Install(std::make_unique<engine::ScriptedClock>());
    engine::Platform::Install(std::make_unique<engine::DeviceDouble>());
    engine::Platform::Install(std::make_unique<engine::PurchasesDouble>());
    engine::Platform::Install(std::make_unique<engine::AdsDouble>());
}

// --- a run's result as a worker process sends it ---------------------------------------

nlohmann::json RunResult::ToJson() const {
    return {{"level", level},         {"seed", seed},
            {"result", result},       {"error", error},
            {"score", score},         {"stars", stars},
            {"movesUsed", movesUsed}, {"movesCount", movesCount},
            {"timeLeft", timeLeft},   {"gameSeconds", gameSeconds},
            {"frames", frames},       {"wallSeconds", wallSeconds},
            {"trace", trace},         {"logErrors", logErrors}};
}

RunResult RunResult::FromJson(const nlohmann::json& j) {
    RunResult r;
    r.level = j.value("level", 0);
    r.seed = j.value("seed", uint64_t{0});
    r.result = j.value("result", std::string("error"));
    r.error = j.value("error", std::string());
    r.score = j.value("score", 0);
    r.stars = j.value("stars", 0);
    r.movesUsed = j.value("movesUsed", 0);
    r.movesCount = j.value("movesCount", 0);
    r.timeLeft = j.value("timeLeft", 0.0f);
    r.gameSeconds = j.value("gameSeconds", 0.0f);
    r.frames = j.value("frames", int64_t{0});
    r.wallSeconds = j.value("wallSeconds", 0.0);
    r.trace = j.value("trace", std::string());
    r.logErrors = j.value("logErrors", std::vector<std::string>{});
    return r;
}

// --- one run -----------------------------------------------------------------------------------

namespace {

// The scene the game plays its levels in: the second of the build order, after consent.
constexpr int kGameScene = 1;
// Error lines of the game kept for the report; a run that logs more is broken anyway.
constexpr size_t kLogErrorsKept = 20;
// A full set of lives: one is spent on the start, and the level popup needs one at least.
constexpr int kLives = 5;

// The world of one run around its scene: platform services that answer the same way every
// time (a fixed clock, a device speaking English, a store and ads that never answer), no
// sound, and player data of its own holding a profile with every level open and a full set
// of lives. The player data lives in memory only: a run never reads back what it saved, and
// nothing of it is wanted once the run ends, so writing it to a disk (with a flush at every
// save) would only cost time. Taken down again when the run ends.
class RunEnvironment {
  public:
    RunEnvironment(const RunPlan& plan, RunResult& result) {
        // A run played after others in the same process replays the game it plays alone:
        // nothing an earlier run's scene left behind reaches this one.
        engine::SceneState::ResetRun();
        InstallQuietWorld();
        logListener_ =
            engine::Log::AddListener([&result](engine::LogType type, const std::string& line) {
                if (type == engine::LogType::Error && result.logErrors.size() < kLogErrorsKept)
                    result.logErrors.push_back(line);
            });
        engine::Preferences::OpenInMemory();
        WriteProfile(plan);
        // Nobody looks at a simulated run and the bot plays the board, not the pointer: what
        // only shapes the picture is left out.
        engine::Viewing::SetWatched(plan.watched);
    }
    ~RunEnvironment() {
        engine::Viewing::SetWatched(true);
        SessionEvents::main().Clear();
        engine::Log::RemoveListener(logListener_);
        engine::Preferences::OpenInMemory();
        engine::Platform::InstallDesktop();
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

  private:
    static void WriteProfile(const RunPlan& plan) {
        UserProfile profile;
        profile.current_level = Level::all.empty() ? 1 : Level::all.rbegin()->first;
        profile["life"] = kLives;
        for (const auto& [id, count] : UserProfileUtils::ParseInventory(plan.inventory, "run"))
            profile[id] = count;
        // The first-run flow (starting items, straight into level 1) is for new players.
        engine::Preferences::SetInt(UserProfileUtils::firstPassKey, 1);
        UserProfileUtils::WriteProfileOnDevice(profile);
    }

    int logListener_ = 0;
};

double WallSecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pages that end a run, and what they mean.
std::optional<std::string> EndOfRun(const std::string& page) {
    if (page == "YouWin" || page == "YouWinBestScore") return "win";
    if (page == "YouLose") return "lose";
    return std::nullopt;
}

// The interface has settled on a page: no panel moves, so a button on it can be pressed.
bool Settled() {
    return UIAssistant::main && !UIAssistant::main->GetCurrentPage().empty() &&
           CPanel::uiAnimation == 0;
}

const std::string& CurrentPage() {
    static const std::string none;
    return UIAssistant::main ? UIAssistant::main->GetCurrentPage() : none;
}

// One run from the loaded scene to its last page.
class Run {
  public:
    Run(const RunPlan& plan, RunResult& result, engine::headless::Driver& driver)
        : plan_(plan),
          result_(result),
          driver_(driver),
          trace_(plan.trace ? &result.trace : nullptr),
          bot_(plan.bot) {
        trace_.Subscribe();
        pageListener_ = UIAssistant::onShowPage.AddListener([this](const std::string& page) {
            trace_.Page(page);
            if (!end_) end_ = EndOfRun(page);
        });
    }
    ~Run() { UIAssistant::onShowPage.RemoveListener(pageListener_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void Play() {
        const LevelProfile& level = *Level::all.at(plan_.level);
        trace_.Level(level, plan_.seed);
        // The player looks at the map, picks the level, and presses start in its popup.
        if (!StepUntil(Settled, "the game's first page")) return Finish();
        Level::LoadLevel(plan_.level);
        if (!StepUntil([] { return CurrentPage() == "LevelSelectedPopup" && Settled(); },
                       "the level popup"))
            return Finish();
        // Without them no player could start or play the level.
        for (auto [present, what] : {std::pair{bool(FieldAssistant::main), "field assistant"},
                                     std::pair{bool(SessionAssistant::main), "session"},
                                     std::pair{bool(ControlAssistant::main), "input"}}) {
            if (present) continue;
            result_.result = "error";
            result_.error = fmt::format("the game scene has no {}", what);
            return Finish();
        }
        FieldAssistant::main->StartLevel();
        StepUntil([this] { return end_.has_value(); }, "the end of the level", /*play=*/true);
        Finish();
    }

  private:
    bool OutOfTime() const {
        return std::max(engine::Time::time, engine::Time::unscaledTime) >= plan_.maxSeconds;
    }

    // Steps frames until `done` holds; with `play`, the bot acts before each frame. False,
    // and a timeout that names what was awaited, when the run's time is up first.
    bool StepUntil(const std::function<bool()>& done, const char* awaited, bool play = false) {
        while (!done()) {
            if (end_) return false;
            if (OutOfTime()) {
                result_.result = "timeout";
                result_.error =
                    fmt::format("still waiting for {} on the page \"{}\"", awaited, CurrentPage());
                return false;
            }
            if (play) {
                bot_.Tick();
                CloseWheel();
            }
            driver_.Step();
            if (!BoardSound()) return false;
        }
        return true;
    }

    // In debug builds (and when asked for) the board is checked after every frame; a
    // breach ends the run as an error that says what broke and when.
    bool BoardSound() {
        if (!checking_ || !FieldAssistant::main) return true;
        std::string breach = checker_.Frame(driver_.scene(), engine::Time::time);
        if (breach.empty()) return true;
        result_.result = "error";
        result_.error = fmt::format("board check failed at {:.2f} s (frame {}): {}",
                                    engine::Time::time, driver_.frames(), breach);
        return false;
    }

    // After level 1 the spin wheel comes before the win page; the player closes it.
    void CloseWheel() {
        if (CurrentPage() != "SpinWheel" || !Settled()) return;
        if (SessionAssistant* session = SessionAssistant::main.get()) session->Close();
    }

    void Finish() {
        if (end_ && result_.result != "error") {
            result_.result = *end_;
            result_.error.clear();
        }
        if (result_.result.empty()) {
            result_.result = "error";
            result_.error = "the run stopped before its end";
        }
        if (const SessionAssistant* session = SessionAssistant::main.get()) {
            result_.score = session->score;
            result_.stars = session->stars;
            result_.movesUsed = session->swapEvent;
            result_.movesCount = session->movesCount;
            result_.timeLeft = session->timeLeft;
        }
        result_.gameSeconds = engine::Time::time;
        result_.frames = driver_.frames();
        if (result_.result != "error")
            trace_.End(result_.result, result_.score, result_.stars, result_.movesCount,
                       result_.timeLeft, result_.movesUsed, result_.frames);
    }

    const RunPlan& plan_;
    RunResult& result_;
    engine::headless::Driver& driver_;
    TraceWriter trace_;
    Bot bot_;
    bool checking_ = BoardInvariants::Enabled();
    BoardInvariants::Checker checker_;
    std::optional<std::string> end_;
    int pageListener_ = 0;
};

}  // namespace

RunResult PlayRun(const RunPlan& plan) {
    auto wallStart = std::chrono::steady_clock::now();
    RunResult result;
    result.level = plan.level;
    result.seed = plan.seed;
    if (!Level::all.count(plan.level)) {
        result.result = "error";
        result.error = fmt::format("there is no level {}", plan.level);
        return result;
    }
    RunEnvironment environment(plan, result);
    engine::headless::Driver driver(plan.seed);
    engine::ContentErrors errors;
    if (!driver.LoadScene(kGameScene, errors)) {
        result.result = "error";
        result.error = "the game scene cannot be loaded:\n" + errors.ToString();
    } else {
        if (plan.prepareScene) plan.prepareScene(driver.scene());
        Run(plan, result, driver).Play();
    }
    result.wallSeconds = WallSecondsSince(wallStart);
    return result;
}

// --- the process pool -------------------------------------------------------------------------

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// An answer travels as its length (eight bytes) and then its bytes.
constexpr size_t kLengthBytes = sizeof(uint64_t);

// A worker process and the parent's end of the socket it talks over: task numbers go to
// the worker, answers come back.
struct Worker {
    pid_t pid;
    int fd;
    int task = -1;  // the task it plays; -1 while it waits
    std::string data;
};

// The worker's side: it waits for a task number, plays the task and sends its answer, and
// so on until the parent says there are no more tasks (it closes its end for writing).
// A task that throws may leave the process in any state, so the worker leaves without an
// answer and the parent starts a fresh one for the tasks left. The worker leaves without
// running anything of the parent's (no exit handlers, no flushing of inherited buffers).
[[noreturn]] void RunWorker(int fd, const std::function<std::string(int)>& run) {
    int code = 0;
    int32_t task = 0;
    while (ReadAll(fd, reinterpret_cast<char*>(&task), sizeof task)) {
        std::string answer;
        try {
            answer = run(task);
        } catch (...) {
            code = 1;
            break;
        }
        const uint64_t length = answer.size();
        if (!WriteAll(fd, reinterpret_cast<const char*>(&length), sizeof length) ||
            !WriteAll(fd, answer.data(), answer.size())) {
            code = 1;
            break;
        }
    }
    close(fd);
    _exit(code);
}

// A fresh worker, a copy of this process as it is now; none, after a message, when the
// system gives no socket or no process.
std::optional<Worker> StartWorker(const std::vector<Worker>& others,
                                  const std::function<std::string(int)>& run) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        engine::Log::Error("simulate: no socket for a worker process");
        return std::nullopt;
    }
    // What the parent has buffered must not be written a second time by a worker.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        for (const Worker& other : others)
            close(other.fd);
        RunWorker(fds[1], run);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        engine::Log::Error("simulate: no worker process");
        return std::nullopt;
    }
    return Worker{pid, fds[0], -1, {}};
}

// Hands the worker the next task; when none is left, tells it to leave.
void GiveTask(Worker& worker, int& next, int count) {
    if (next < count) {
        const int32_t task = next;
        // MSG_NOSIGNAL: a worker that died is found when its answer ends, not by a signal.
        if (send(worker.fd, &task, sizeof task, MSG_NOSIGNAL) == sizeof task) {
            worker.task = next++;
            return;
        }
    }
    shutdown(worker.fd, SHUT_WR);
}

// The answer the worker has sent in full, taken out of its buffer.
std::optional<std::string> TakeAnswer(Worker& worker) {
    if (worker.data.size() < kLengthBytes) return std::nullopt;
    uint64_t length = 0;
    std::memcpy(&length, worker.data.data(), sizeof length);
    if (worker.data.size() - kLengthBytes < length) return std::nullopt;
    std::string answer = worker.data.substr(kLengthBytes, length);
    worker.data.erase(0, kLengthBytes + length);
    return answer;
}

}  // namespace

std::vector<std::optional<std::string>> RunInProcesses(
    int count, int jobs, const std::function<std::string(int)>& task) {
    std::vector<std::optional<std::string>> results(static_cast<size_t>(std::max(count, 0)));
    jobs = std::clamp(jobs, 1, std::max(count, 1));
    std::vector<Worker> workers;
    int next = 0;

    while (next < count || !workers.empty()) {
        while (next < count && static_cast<int>(workers.size()) < jobs) {
            std::optional<Worker> worker = StartWorker(workers, task);
            if (!worker) {
                // Without a process the task cannot be played; its answer stays empty.
                ++next;
                continue;
            }
            GiveTask(*worker, next, count);
            workers.push_back(std::move(*worker));
        }
        if (workers.empty()) continue;

        std::vector<pollfd> polls;
        polls.reserve(workers.size());
        for (const Worker& worker : workers)
            polls.push_back({worker.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;

        for (size_t i = workers.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& worker = workers[i];
            char buffer[1 << 16];
            ssize_t n = read(worker.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                worker.data.append(buffer, static_cast<size_t>(n));
                if (worker.task < 0) continue;
                if (std::optional<std::string> answer = TakeAnswer(worker)) {
                    results[static_cast<size_t>(worker.task)] = std::move(answer);
                    worker.task = -1;
                    GiveTask(worker, next, count);
                }
                continue;
            }
            // The worker has left: done, or dead in the middle of a task, whose answer then
            // stays empty; the loop above starts a fresh worker for the tasks left.
            close(worker.fd);
            int status = 0;
            while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Only when polling failed: the workers left see their socket close and leave too.
    for (const Worker& worker : workers) {
        close(worker.fd);
        while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return results;
}

std::vector<RunResult> PlayRuns(const std::vector<RunPlan>& plans, int jobs) {
    auto answers = RunInProcesses(static_cast<int>(plans.size()), jobs, [&](int i) {
        return PlayRun(plans[static_cast<size_t>(i)]).ToJson().dump();
    });
    std::vector<RunResult> results;
    for (size_t i = 0; i < plans.size(); ++i) {
        RunResult r;
        if (answers[i]) {
            nlohmann::json j = nlohmann::json::parse(*answers[i], nullptr, false);
            if (!j.is_discarded()) r = RunResult::FromJson(j);
        }
        if (r.result.empty() || !answers[i]) {
            r.level = plans[i].level;
            r.seed = plans[i].seed;
            r.result = "error";
            r.error = "the run's process died";
        }
        results.push_back(std::move(r));
    }
    return results;
}

// --- summary ----------------------------------------------------------------------------------

namespace {

// Figures in the summary are rounded so that their text is short and stable.
double Rounded(double value, double unit = 1000) {
    return std::round(value * unit) / unit;
}

bool Played(const RunResult& r) {
    return r.result == "win" || r.result == "lose";
}

}  // namespace

std::vector<LevelSummary> Summarize(const std::vector<RunResult>& results) {
    std::map<int, std::vector<const RunResult*>> byLevel;
    for (const RunResult& r : results)
        byLevel[r.level].push_back(&r);

    std::vector<LevelSummary> levels;
    for (const auto& [number, runs] : byLevel) {
        LevelSummary s;
        s.level = number;
        s.runs = static_cast<int>(runs.size());
        int played = 0;
        double moves = 0, score = 0, seconds = 0, wall = 0, allSeconds = 0;
        for (const RunResult* r : runs) {
            if (r->result == "win") ++s.wins;
            if (r->result == "lose") ++s.losses;
            if (r->result == "timeout") ++s.timeouts;
            if (r->result == "error") ++s.errors;
            allSeconds += r->gameSeconds;
            wall += r->wallSeconds;
            if (!Played(*r)) continue;
            if (played == 0) {
                s.minScore = s.maxScore = r->score;
                s.minMoves = s.maxMoves = r->movesUsed;
            }
            ++played;
            moves += r->movesUsed;
            score += r->score;
            seconds += r->gameSeconds;
            s.minScore = std::min(s.minScore, r->score);
            s.maxScore = std::max(s.maxScore, r->score);
            s.minMoves = std::min(s.minMoves, r->movesUsed);
            s.maxMoves = std::max(s.maxMoves, r->movesUsed);
            ++s.stars[std::clamp(r->stars, 0, 3)];
        }
        if (played > 0) {
            s.meanMoves = moves / played;
            s.meanScore = score / played;
            s.meanGameSeconds = seconds / played;
        }
        s.gameSecondsPerWallSecond = wall > 0 ? allSeconds / wall : 0;
        levels.push_back(s);
    }
    return levels;
}

nlohmann::ordered_json SummaryJson(const SimulateOptions& options,
                                   const std::vector<LevelSummary>& levels,
                                   const std::vector<RunResult>& results) {
    using J = nlohmann::ordered_json;
    J out;
    out["bot"] = BotName(options.bot);
    out["seed"] = options.seed;
    out["runs"] = options.runs;
    out["maxSeconds"] = Rounded(options.maxSeconds);
    int runs = 0, wins = 0, timeouts = 0, errors = 0;
    J list = J::array();
    for (const LevelSummary& s : levels) {
        runs += s.runs;
        wins += s.wins;
        timeouts += s.timeouts;
        errors += s.errors;
        J level;
        level["level"] = s.level;
        level["runs"] = s.runs;
        level["wins"] = s.wins;
        level["losses"] = s.losses;
        level["timeouts"] = s.timeouts;
        level["errors"] = s.errors;
        level["winRate"] = Rounded(s.winRate());
        level["moves"] = {{"mean", Rounded(s.meanMoves)}, {"min", s.minMoves}, {"max", s.maxMoves}};
        level["score"] = {{"mean", Rounded(s.meanScore)}, {"min", s.minScore}, {"max", s.maxScore}};
        level["stars"] = J::array({s.stars[0], s.stars[1], s.stars[2], s.stars[3]});
        level["gameSeconds"] = Rounded(s.meanGameSeconds);
        J each = J::array();
        for (const RunResult& r : results) {
            if (r.level != s.level) continue;
            J run;
            run["seed"] = r.seed;
            run["result"] = r.result;
            run["score"] = r.score;
            run["stars"] = r.stars;
            run["moves"] = r.movesUsed;
            run["movesCount"] = r.movesCount;
            run["timeLeft"] = Rounded(r.timeLeft);
            run["gameSeconds"] = Rounded(r.gameSeconds);
            run["frames"] = r.frames;
            if (!r.error.empty()) run["error"] = r.error;
            each.push_back(std::move(run));
        }
        level["results"] = std::move(each);
        list.push_back(std::move(level));
    }
    out["total"] = {{"runs", runs}, {"wins", wins}, {"timeouts", timeouts}, {"errors", errors}};
    out["levels"] = std::move(list);
    return out;
}

std::string SummaryText(const SimulateOptions& options, const std::vector<LevelSummary>& levels) {
    std::string text;
    for (const LevelSummary& s : levels) {
        text += fmt::format("level {}: {} bot, {} run{}, seeds {}-{}\n", s.level,
                            BotName(options.bot), s.runs, s.runs == 1 ? "" : "s", options.seed,
                            options.seed + static_cast<uint64_t>(std::max(s.runs - 1, 0)));
        text += fmt::format("  win rate     {:.0f}%  ({} won, {} lost", 100 * s.winRate(), s.wins,
                            s.losses);
        if (s.timeouts) text += fmt::format(", {} TIMEOUT", s.timeouts);
        if (s.errors) text += fmt::format(", {} could not be played", s.errors);
        text += ")\n";
        if (s.wins + s.losses > 0) {
            text += fmt::format("  moves used   mean {:.1f}  min {}  max {}\n", s.meanMoves,
                                s.minMoves, s.maxMoves);
            text += fmt::format("  score        mean {:.0f}  min {}  max {}\n", s.meanScore,
                                s.minScore, s.maxScore);
            text += fmt::format("  stars        0: {}  1: {}  2: {}  3: {}\n", s.stars[0],
                                s.stars[1], s.stars[2], s.stars[3]);
            text += fmt::format("  game time    {:.1f} s a run\n", s.meanGameSeconds);
        }
        text += fmt::format("  speed        {:.0f} game-seconds per wall-second (one core)\n",
                            s.gameSecondsPerWallSecond);
    }
    return text;
}

// --- the command ------------------------------------------------------------------------------

// The number a level file plays under: the first after the shipped levels that has no
// rule of its own (level 1 ends with the spin wheel, level 18 by its sugar counter).
int LevelFileNumber() {
    int n = Level::all.empty() ? 2 : Level::all.rbegin()->first + 1;
    while (n == 1 || n == 18)
        ++n;
    return n;
}

std::vector<int> LevelsToPlay(const SimulateOptions& options, std::ostream& err) {
    if (options.all) {
        std::vector<int> numbers;
        numbers.reserve(Level::all.size());
        for (const auto& [number, profile] : Level::all)
            numbers.push_back(number);
        if (numbers.empty()) err << "dewdrop simulate: no level is shipped\n";
        return numbers;
    }
    if (!options.levelFile.empty()) {
        LevelFile file = LoadLevelFile(options.levelFile);
        if (!file.profile) {
            err << file.errors.ToString();
            err << "dewdrop simulate: " << options.levelFile << " cannot be played\n";
            return {};
        }
        int number = LevelFileNumber();
        Level::Register(file.profile, number);
        return {number};
    }
    if (options.level > 0) {
        if (Level::all.count(options.level)) return {options.level};
        err << "dewdrop simulate: there is no level " << options.level
            << " (a level with errors is left out; `dewdrop check` names them)\n";
        return {};
    }
    err << "dewdrop simulate: name a level: --level N, --level-file FILE or --all\n";
    return {};
}

namespace {

// The last line of the text summary: every run, and the time the whole command took.
std::string TotalsText(const std::vector<RunResult>& results, int jobs, double wall) {
    int wins = 0, losses = 0, timeouts = 0, errors = 0;
    double gameSeconds = 0;
    for (const RunResult& r : results) {
        wins += r.result == "win";
        losses += r.result == "lose";
        timeouts += r.result == "timeout";
        errors += r.result == "error";
        gameSeconds += r.gameSeconds;
    }
    return fmt::format(
        "all: {} run{}, {} won, {} lost, {} timeouts, {} not played; {:.1f} s on {} job{}, "
        "{:.0f} game-seconds per wall-second\n",
        results.size(), results.size() == 1 ? "" : "s", wins, losses, timeouts, errors, wall, jobs,
        jobs == 1 ? "" : "s", wall > 0 ? gameSeconds / wall : 0);
}

}  // namespace

void PrepareRuns(engine::ContentErrors& errors) {
    LoadGameContent(errors, /*renderSounds=*/false);
    engine::SceneLoader::Prepare(kGameScene, errors);
}

int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    engine::Log::SetEcho(false);
    // The game scene is read here once; each run only makes its objects.
    engine::ContentErrors content;
    PrepareRuns(content);

    std::vector<int> levels = LevelsToPlay(options, err);
    if (levels.empty()) return 1;
    if (options.runs < 1) {
        err << "dewdrop simulate: --runs must be at least 1\n";
        return 1;
    }

    std::vector<RunPlan> plans;
    for (int level : levels)
        for (int k = 0; k < options.runs; ++k) {
            RunPlan plan;
            plan.level = level;
            plan.seed = options.seed + static_cast<uint64_t>(k);
            plan.bot = options.bot;
            plan.maxSeconds = options.maxSeconds;
            plan.trace = !options.trace.empty();
            plans.push_back(plan);
        }

    // A trace that cannot be written is found out before the runs, not after them.
    if (!options.trace.empty()) {
        std::ofstream probe(options.trace, std::ios::binary | std::ios::app);
        if (!probe) {
            err << "dewdrop simulate: --trace: cannot write " << options.trace << "\n";
            return 1;
        }
    }

    // One process per core at most: more only slow each other down.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    int jobs = options.jobs > 0 ? options.jobs : cores;
    if (jobs > cores) {
        err << fmt::format("dewdrop simulate: --jobs {} is more than the {} cores; using {}\n",
                           jobs, cores, cores);
        jobs = cores;
    }
    auto wallStart = std::chrono::steady_clock::now();
    std::vector<RunResult> results = PlayRuns(plans, jobs);
    const double wall = WallSecondsSince(wallStart);

    bool traceFailed = false;
    if (!options.trace.empty()) {
        std::ofstream trace(options.trace, std::ios::binary | std::ios::trunc);
        for (const RunResult& r : results)
            trace << r.trace;
        trace.close();
        if (!trace) {
            err << "dewdrop simulate: cannot write the trace to " << options.trace << "\n";
            traceFailed = true;
        }
    }

    bool bad = traceFailed;
    for (const RunResult& r : results) {
        if (r.result == "timeout")
            err << fmt::format("level {} seed {}: timeout after {:.0f} game seconds\n", r.level,
                               r.seed, r.gameSeconds);
        if (r.result == "error")
            err << fmt::format("level {} seed {}: {}\n", r.level, r.seed, r.error);
        for (const std::string& line : r.logErrors)
            err << fmt::format("level {} seed {}: logged: {}\n", r.level, r.seed, line);
        bad = bad || !Played(r);
    }

    std::vector<LevelSummary> summary = Summarize(results);
    if (options.json)
        out << SummaryJson(options, summary, results).dump(2) << "\n";
    else
        out << SummaryText(options, summary) << TotalsText(results, jobs, wall);
    return bad ? 1 : 0;
}

}  // namespace app
