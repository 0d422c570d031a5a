// The editor's window: SDL draws the board with the game's sprites, the tool palette, the
// side panel and the problems; every edit goes through the LevelDocument. Play-tests and
// calibrations run the game's own program as a child process, so the level plays exactly
// as in the game and the editor keeps answering while they run.
#include "editor/editor_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "editor/level_document.h"
#include "engine/resources.h"
#include "engine/sdl/system_allocations.h"
#include "engine/sprite_library.h"
#include "level/level_file.h"

extern char** environ;

namespace editor {

namespace fs = std::filesystem;

namespace {

// --- texts -------------------------------------------------------------------------------

bool russian = false;

const char* T(const char* english) {
    static const std::map<std::string, const char*> ru = {
        {"Cell", "Клетка"},
        {"Hole", "Дыра"},
        {"Generator", "Генератор"},
        {"No generator", "Без генератора"},
        {"Gravity down", "Вниз"},
        {"Gravity left", "Влево"},
        {"Gravity right", "Вправо"},
        {"Gravity up", "Вверх"},
        {"Random chip", "Случайная фишка"},
        {"Colour", "Цвет"},
        {"Stone", "Камень"},
        {"Sugar drop", "Сахарная капля"},
        {"Sugar exit", "Выход для сахара"},
        {"Jelly 1", "Желе 1"},
        {"Jelly 2", "Желе 2"},
        {"Jam", "Джем"},
        {"Block", "Блок"},
        {"Branch", "Ветка"},
        {"Weed", "Сорняк"},
        {"Eraser", "Ластик"},
        {"Wall", "Стена"},
        {"Diagonal cut", "Срез угла"},
        {"Teleport", "Телепорт"},
        {"Brush", "Кисть"},
        {"Rectangle", "Прямоугольник"},
        {"Save", "Сохранить"},
        {"Undo", "Отменить"},
        {"Redo", "Повторить"},
        {"Play-test", "Играть"},
        {"Calibrate", "Калибровать"},
        {"Apply", "Применить"},
        {"Width", "Ширина"},
        {"Height", "Высота"},
        {"Goal", "Цель"},
        {"Limit by", "Ограничение"},
        {"Limit", "Лимит"},
        {"Colours", "Цветов"},
        {"Stone share", "Доля камней"},
        {"Star 1", "Звезда 1"},
        {"Star 2", "Звезда 2"},
        {"Star 3", "Звезда 3"},
        {"Sugar drops", "Сахарных капель"},
        {"Count", "Счёт"},
        {"No problems", "Проблем нет"},
        {"Unsaved changes. Save them?", "Изменения не сохранены. Сохранить?"},
        {"Discard", "Не сохранять"},
        {"Cancel", "Отмена"},
        {"saved", "сохранено"},
        {"win rate", "побед"},
        {"proposal", "предложение"},
        {"playing", "идёт игра"},
        {"calibrating", "калибровка"},
        {"Moves used", "Ходов"},
        {"Score", "Очки"},
        {"Moves", "Ходы"},
        {"Time", "Время"},
        {"Jelly", "Желе"},
        {"Colour goal", "Цвета"},
        {"Level editor", "Редактор уровней"},
        {"new level", "новый уровень"},
        {"Rect", "Прямоуг."},
    };
    if (!russian) return english;
    auto it = ru.find(english);
    return it == ru.end() ? english : it->second;
}

// --- the palette -------------------------------------------------------------------------

enum class Special { None, Wall, Cut, Teleport };

struct ToolEntry {
    std::string label;
    Paint paint;
    Special special = Special::None;
    const char* sprite = nullptr;
    SDL_Keycode key = 0;
};

std::vector<ToolEntry> Palette() {
    std::vector<ToolEntry> t = {
        {T("Cell"), {Tool::CellOn}, Special::None, "cell_light", SDLK_c},
        {T("Hole"), {Tool::CellOff}, Special::None, nullptr, SDLK_h},
        {T("Generator"), {Tool::Generator}, Special::None, "generator", SDLK_g},
        {T("No generator"), {Tool::NoGenerator}, Special::None, nullptr, 0},
        {T("Gravity down"), {Tool::Gravity, 1, Side::Bottom}, Special::None, "gravity_arrow", 0},
        {T("Gravity left"), {Tool::Gravity, 1, Side::Left}, Special::None, "gravity_arrow", 0},
        {T("Gravity right"), {Tool::Gravity, 1, Side::Right}, Special::None, "gravity_arrow", 0},
        {T("Gravity up"), {Tool::Gravity, 1, Side::Top}, Special::None, "gravity_arrow", 0},
        {T("Random chip"), {Tool::Chip, 0}, Special::None, nullptr, 0},
    };
    const char* chips[] = {"chip_red",    "chip_green",  "chip_blue",
                           "chip_yellow", "chip_purple", "chip_orange"};
    for (int k = 1; k <= 6; ++k)
        t.push_back({fmt::format("{} {}", T("Colour"), k),
                     {Tool::Chip, k},
                     Special::None,
                     chips[k - 1],
                     SDLK_0 + k});
    std::vector<ToolEntry> rest = {
        {T("Stone"), {Tool::Stone}, Special::None, "stone", SDLK_o},
        {T("Sugar drop"), {Tool::Sugar}, Special::None, "sugar", SDLK_u},
        {T("Sugar exit"), {Tool::SugarExit}, Special::None, "sugar_exit", 0},
        {T("Jelly 1"), {Tool::Jelly, 1}, Special::None, "jelly_1", SDLK_j},
        {T("Jelly 2"), {Tool::Jelly, 2}, Special::None, "jelly_2", 0},
        {T("Jam"), {Tool::Jam}, Special::None, "jam", SDLK_m},
        {T("Block") + std::string(" 1"), {Tool::Block, 1}, Special::None, "block_1", SDLK_k},
        {T("Block") + std::string(" 2"), {Tool::Block, 2}, Special::None, "block_2", 0},
        {T("Block") + std::string(" 3"), {Tool::Block, 3}, Special::None, "block_3", 0},
        {T("Branch"), {Tool::Branch}, Special::None, "branch", SDLK_n},
        {T("Weed"), {Tool::Weed}, Special::None, "weed", SDLK_d},
        {T("Eraser"), {Tool::Eraser}, Special::None, nullptr, SDLK_e},
        {T("Wall"), {}, Special::Wall, "wall", SDLK_w},
        {T("Diagonal cut"), {}, Special::Cut, "wall", 0},
        {T("Teleport"), {}, Special::Teleport, "teleport_in", SDLK_t},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

// --- child processes ---------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string outText, errText;
};

std::optional<Child> Spawn(const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) return std::nullopt;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.reserve(copy.size() + 1);
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    int rc = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return std::nullopt;
    }
    c.out = outPipe[0];
    c.err = errPipe[0];
    fcntl(c.out, F_SETFL, O_NONBLOCK);
    fcntl(c.err, F_SETFL, O_NONBLOCK);
    return c;
}

// Reads what the child wrote; true once it has ended (its exit code in `code`).
bool Poll(Child& c, int& code) {
    char buffer[4096];
    for (int fd : {c.out, c.err}) {
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            (fd == c.out ? c.outText : c.errText).append(buffer, size_t(n));
    }
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) != c.pid) return false;
    ssize_t n;
    for (int fd : {c.out, c.err}) {
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            (fd == c.out ? c.outText : c.errText).append(buffer, size_t(n));
        close(fd);
    }
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// --- the window ----------------------------------------------------------------------------

struct Button {
    SDL_Rect rect;
    std::string label;
    std::function<void()> click;
};

struct Calibration {
    double winRate = 0;
    int runs = 0, wins = 0, lostRuns = 0;
    std::optional<int> limit;
    int stars[3] = {0, 0, 0};
    std::string note;
    std::vector<int> scoreCounts, moveCounts;
    double scoreFrom = 0, scoreWidth = 1, moveFrom = 0, moveWidth = 1;
    std::map<std::pair<int, int>, int> heat;
};

class EditorWindow {
  public:
    EditorWindow(const EditorSettings& s, LevelDocument doc) : s_(s), doc_(std::move(doc)) {}

    int Run() {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger paints like the mouse
        // The editor draws with SDL's software renderer; without this SDL would open a
        // hidden OpenGL window to judge whether to show its pixels through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!Open()) return 1;
        return Loop();
    }

  private:
    bool Open() {
        // What the system's libraries keep while the window opens is theirs (see
        // SystemAllocations).
        engine::sdl::SystemAllocations systemAllocations;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr,
                         "dewdrop edit: no display to open a window on (%s); run it as "
                         "`xvfb-run dewdrop edit` for a virtual one\n",
                         SDL_GetError());
            return false;
        }
        // The editor reads keys, not typed text: no input method is asked for.
        SDL_StopTextInput();
        TTF_Init();
        window_ = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, s_.width, s_.height, 0);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer_) {
            std::fprintf(stderr, "dewdrop edit: the window could not be set up: %s\n",
                         SDL_GetError());
            return false;
        }
        for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"}) {
            if (!font_) font_ = TTF_OpenFont((std::string(dir) + "DejaVuSans.ttf").c_str(), 13);
            if (!bold_)
                bold_ = TTF_OpenFont((std::string(dir) + "DejaVuSans-Bold.ttf").c_str(), 15);
        }
        return true;
    }

    int Loop() {
        engine::SpriteLibrary::Load(engine::Resources::Path("sprites"));
        palette_ = Palette();
        Say("ready");
        bool running = true;
        while (running) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 50)) {
                do {
                    if (!Handle(e)) running = false;
                } while (running && SDL_PollEvent(&e));
            }
            PollChildren();
            Draw();
        }
        for (auto& [key, tex] : textures_)
            if (tex) SDL_DestroyTexture(tex);
        for (TTF_Font* f : {font_, bold_})
            if (f) TTF_CloseFont(f);
        TTF_Quit();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The copies written for play-tests and calibrations, and their player data.
        std::error_code ec;
        fs::remove_all(TempDir(), ec);
        return 0;
    }

    // Lines on standard output that a script (the window test) can wait for.
    void Say(const std::string& what) {
        std::printf("editor: %s\n", what.c_str());
        std::fflush(stdout);
    }

    std::string WindowTitle() const {
        std::string name = doc_.path().empty() ? T("new level") : doc_.path().filename().string();
        return std::string("Dewdrop Meadow: ") + T("Level editor") + " - " + name +
               (doc_.modified() ? " *" : "");
    }

    // --- geometry ---
    static constexpr int kPaletteWidth = 170, kPanelWidth = 300, kTop = 40, kProblemsHeight = 170;
    int CellSize() const {
        int w = s_.width - kPaletteWidth - kPanelWidth - 40,
            h = s_.height - kTop - kProblemsHeight - 20;
        return std::max(8, std::min(w / doc_.level().width, h / doc_.level().height));
    }
    SDL_Rect CellRect(int2 c) const {
        int cs = CellSize();
        return {kPaletteWidth + 20 + c.x * cs, kTop + (doc_.level().height - 1 - c.y) * cs, cs, cs};
    }
    std::optional<int2> CellAtPixel(int x, int y, float* fx = nullptr, float* fy = nullptr) const {
        int cs = CellSize();
        int bx = x - (kPaletteWidth + 20), by = y - kTop;
        if (bx < 0 || by < 0) return std::nullopt;
        int cx = bx / cs, row = by / cs;
        if (cx >= doc_.level().width || row >= doc_.level().height) return std::nullopt;
        if (fx) *fx = float(bx - cx * cs) / cs;
        if (fy) *fy = 1 - float(by - row * cs) / cs;  // 0 at the cell's bottom
        return int2(cx, doc_.level().height - 1 - row);
    }

    // --- input ---
    bool Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                return AskBeforeClosing();
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return AskBeforeClosing();
                break;
            case SDL_KEYDOWN:
                return Key(e.key.keysym);
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) MouseDown(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) MouseDrag(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) MouseUp(e.button.x, e.button.y);
                break;
        }
        return true;
    }

    // False when the window may close: nothing unsaved, or the designer chose to discard.
    bool AskBeforeClosing() {
        if (discard_ || !doc_.modified()) return false;
        if (prompt_) return true;
        prompt_ = true;
        Say("asks before closing");
        return true;
    }

    bool Key(const SDL_Keysym& k) {
        bool ctrl = k.mod & KMOD_CTRL, shift = k.mod & KMOD_SHIFT;
        if (k.sym == SDLK_F12) {
            Shot();
            return true;
        }
        if (prompt_) {
            if (k.sym == SDLK_s) {
                if (Save()) return false;
                prompt_ = false;
            }
            if (k.sym == SDLK_d) {
                discard_ = true;
                return false;
            }
            if (k.sym == SDLK_ESCAPE) prompt_ = false;
            return true;
        }
        if (ctrl && ((k.sym == SDLK_z && shift) || k.sym == SDLK_y))
            Redo();
        else if (ctrl && k.sym == SDLK_z)
            Undo();
        else if (ctrl && k.sym == SDLK_s)
            Save();
        else if ((ctrl && k.sym == SDLK_q) || k.sym == SDLK_ESCAPE)
            return AskBeforeClosing();
        else if (k.sym == SDLK_F5 || k.sym == SDLK_p)
            PlayTest();
        else if (k.sym == SDLK_F6)
            Calibrate();
        else if (k.sym == SDLK_F12)
            Shot();
        else if (k.sym == SDLK_b)
            rectangle_ = false;
        else if (k.sym == SDLK_r)
            rectangle_ = true;
        else
            for (size_t i = 0; i < palette_.size(); ++i)
                if (palette_[i].key && palette_[i].key == k.sym) tool_ = i;
        return true;
    }

    void MouseDown(int x, int y) {
        if (prompt_) {
            for (auto& b : promptButtons_)
                if (Inside(b.rect, x, y)) b.click();
            return;
        }
        for (auto& b : buttons_)
            if (Inside(b.rect, x, y)) return b.click();
        float fx = 0, fy = 0;
        auto cell = CellAtPixel(x, y, &fx, &fy);
        if (!cell) return;
        const ToolEntry& t = palette_[tool_];
        if (t.special == Special::Wall) {
            // The edge nearest to the click.
            float d[4] = {fx, 1 - fx, fy, 1 - fy};
            Side sides[4] = {Side::Left, Side::Right, Side::Bottom, Side::Top};
            Side edge = sides[std::min_element(d, d + 4) - d];
            doc_.SetWall(*cell, edge, !doc_.HasWall(*cell, edge));
            return Edited();
        }
        if (t.special == Special::Cut) {
            bool cut = doc_.HasWall(*cell, Side::Left) && doc_.HasWall(*cell, Side::Bottom);
            doc_.SetDiagonalCut(*cell, !cut);
            return Edited();
        }
        if (t.special == Special::Teleport) {
            dragFrom_ = *cell;
            return;
        }
        dragFrom_ = *cell;
        if (!rectangle_) {
            doc_.BeginStroke();
            stroke_ = true;
            doc_.PaintCell(*cell, t.paint);
        }
    }

    void MouseDrag(int x, int y) {
        if (!stroke_) return;
        if (auto cell = CellAtPixel(x, y)) doc_.PaintCell(*cell, palette_[tool_].paint);
    }

    void MouseUp(int x, int y) {
        auto cell = CellAtPixel(x, y);
        const ToolEntry& t = palette_[tool_];
        if (stroke_) {
            doc_.EndStroke();
            stroke_ = false;
            Edited();
        } else if (dragFrom_ && cell && t.special == Special::Teleport) {
            doc_.SetTeleport(*dragFrom_, *cell == *dragFrom_ ? int2::Null : *cell);
            Edited();
        } else if (dragFrom_ && cell && rectangle_ && t.special == Special::None) {
            doc_.PaintRect(*dragFrom_, *cell, t.paint);
            Edited();
        }
        dragFrom_.reset();
    }

    static bool Inside(const SDL_Rect& r, int x, int y) {
        return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
    }

    void Edited() {
        problems_ = doc_.Problems();
        SDL_SetWindowTitle(window_, WindowTitle().c_str());
        int errors = 0;
        for (auto& p : problems_)
            errors += !p.error.warning;
        Say(fmt::format("edited: {} problems, {} errors", problems_.size(), errors));
    }

    void Undo() {
        if (doc_.Undo()) Edited();
    }
    void Redo() {
        if (doc_.Redo()) Edited();
    }

    bool Save() {
        if (doc_.path().empty()) doc_.SetPath("new_level.json");
        std::string why;
        if (!doc_.Save(why)) {
            status_ = why;
            Say("not saved: " + why);
            return false;
        }
        status_ = doc_.path().string() + ": " + T("saved");
        SDL_SetWindowTitle(window_, WindowTitle().c_str());
        Say("saved " + doc_.path().string());
        return true;
    }

    static fs::path TempDir() {
        return fs::temp_directory_path() / fmt::format("dewdrop-edit-{}", getpid());
    }

    // The level as it stands, written where a child process can read it.
    std::optional<std::string> TempLevel() {
        if (doc_.HasErrors()) {
            status_ = "the level has errors; fix them first";
            Say("refused: the level has errors");
            return std::nullopt;
        }
        fs::path dir = TempDir();
        fs::create_directories(dir);
        LevelDocument copy = doc_;
        std::string why;
        if (!copy.SaveAs(dir / "level.json", why)) return std::nullopt;
        return (dir / "level.json").string();
    }

    void PlayTest() {
        if (play_) return;
        auto file = TempLevel();
        if (!file) return;
        fs::path data = fs::path(*file).parent_path() / "player";
        std::error_code ec;
        fs::remove_all(data, ec);
        std::vector<std::string> args = {s_.binary, "play",       "--level-file",
                                         *file,     "--data-dir", data.string(),
                                         "--mute",  "--seed",     "1"};
        if (!s_.shotDir.empty()) {
            fs::create_directories(s_.shotDir);
            args.push_back("--capture");
            args.push_back(
                (fs::path(s_.shotDir) / fmt::format("playtest_{:02d}.png", ++shots_)).string());
        }
        play_ = Spawn(args);
        status_ = T("playing");
        Say(play_ ? fmt::format("play-test started (pid {})", play_->pid)
                  : "play-test could not start");
    }

    void Calibrate() {
        if (calibrate_) return;
        auto file = TempLevel();
        if (!file) return;
        calibrate_ = Spawn({s_.binary, "calibrate", "--level-file", *file, "--runs",
                            std::to_string(s_.runs), "--seed", "1", "--jobs", "0", "--target",
                            fmt::format("{}", s_.target), "--json", "--progress"});
        progress_ = 0;
        Say(calibrate_ ? "calibration started" : "calibration could not start");
    }

    void PollChildren() {
        int code = 0;
        // The game's pages as it shows them, passed on for whoever follows the editor.
        auto relay = [this] {
            size_t end;
            while ((end = play_->outText.find('\n', relayed_)) != std::string::npos) {
                Say("game " + play_->outText.substr(relayed_, end - relayed_));
                relayed_ = end + 1;
            }
        };
        if (play_) relay();
        if (play_ && Poll(*play_, code)) {
            relay();
            relayed_ = 0;
            play_.reset();
            status_ = "";
            Say(fmt::format("play-test ended ({})", code));
        }
        if (calibrate_) {
            auto& err = calibrate_->errText;
            size_t at = err.rfind("progress ");
            if (at != std::string::npos) {
                int done = 0, total = 1;
                if (std::sscanf(err.c_str() + at, "progress %d %d", &done, &total) == 2 &&
                    total > 0)
                    progress_ = double(done) / total;
            }
            if (Poll(*calibrate_, code)) {
                ReadCalibration(calibrate_->outText);
                calibrate_.reset();
            }
        }
    }

    void ReadCalibration(const std::string& text) {
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || j["levels"].empty()) {
            status_ = "the calibration failed";
            Say("calibration failed");
            return;
        }
        auto& l = j["levels"][0];
        auto& c = l["calibration"];
        Calibration r;
        r.winRate = l["winRate"];
        r.runs = l["runs"];
        r.wins = l["wins"];
        r.lostRuns = c["lostRuns"];
        if (c["proposal"]["limit"].is_number()) r.limit = c["proposal"]["limit"].get<int>();
        for (int i = 0; i < 3; ++i)
            r.stars[i] = c["proposal"]["stars"][i];
        if (c["proposal"].contains("note")) r.note = c["proposal"]["note"];
        auto histogram = [](const nlohmann::json& h, std::vector<int>& counts, double& from,
                            double& width) {
            if (!h.is_object()) return;
            counts = h["counts"].get<std::vector<int>>();
            from = h["from"];
            width = h["binWidth"];
        };
        histogram(c["score"], r.scoreCounts, r.scoreFrom, r.scoreWidth);
        histogram(doc_.level().limitation == Limitation::Time ? c["secondsUsed"] : c["movesUsed"],
                  r.moveCounts, r.moveFrom, r.moveWidth);
        for (auto& h : c["leftUndone"])
            r.heat[{h["cell"][0].get<int>(), h["cell"][1].get<int>()}] =
                h["jelly"].get<int>() + h["block"].get<int>() + h["noJam"].get<int>() +
                h["sugar"].get<int>();
        calibration_ = r;
        Say(fmt::format("calibrated: win rate {:.3f}, {} runs", r.winRate, r.runs));
    }

    void ApplyProposal() {
        if (!calibration_) return;
        doc_.BeginStroke();
        if (calibration_->limit) doc_.SetLimit(*calibration_->limit);
        doc_.SetStarScores(calibration_->stars[0], calibration_->stars[1], calibration_->stars[2]);
        doc_.EndStroke();
        Edited();
    }

    void Shot() {
        if (s_.shotDir.empty()) return;
        Draw();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch);
        fs::create_directories(s_.shotDir);
        std::string path =
            (fs::path(s_.shotDir) / fmt::format("editor_{:02d}.png", ++shots_)).string();
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        Say("shot " + path);
    }

    // --- drawing ---
    SDL_Texture* Sprite(const std::string& name, int size) {
        auto key = std::make_pair(name, size);
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        SDL_Texture* tex = nullptr;
        if (auto image = engine::SpriteLibrary::Raster(name, size, size)) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(image->rgba.data()), image->width, image->height, 32,
                image->width * 4, SDL_PIXELFORMAT_RGBA32);
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
        textures_[key] = tex;
        return tex;
    }

    void DrawSprite(const std::string& name, SDL_Rect r, double angle = 0) {
        if (SDL_Texture* t = Sprite(name, r.w))
            SDL_RenderCopyEx(renderer_, t, nullptr, &r, angle, nullptr, SDL_FLIP_NONE);
    }

    void Fill(SDL_Rect r, SDL_Color c) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
    }
    void Frame(SDL_Rect r, SDL_Color c, int width = 1) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        for (int i = 0; i < width; ++i) {
            SDL_Rect k{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
            SDL_RenderDrawRect(renderer_, &k);
        }
    }
    int Text(const std::string& text, int x, int y, SDL_Color c = {40, 50, 40, 255},
             bool strong = false) {
        TTF_Font* f = strong ? bold_ : font_;
        if (!f || text.empty()) return 0;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
        if (!s) return 0;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_Rect r{x, y, s->w, s->h};
        SDL_RenderCopy(renderer_, t, nullptr, &r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
        return r.w;
    }
    void AddButton(SDL_Rect r, const std::string& label, std::function<void()> click,
                   bool on = false) {
        Fill(r, on ? SDL_Color{190, 225, 170, 255} : SDL_Color{245, 240, 220, 255});
        Frame(r, {120, 140, 100, 255});
        Text(label, r.x + 6, r.y + (r.h - 16) / 2);
        buttons_.push_back({r, label, std::move(click)});
    }

    void Draw() {
        buttons_.clear();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        Fill({0, 0, s_.width, s_.height}, {222, 236, 205, 255});
        DrawPalette();
        DrawBoard();
        DrawPanel();
        DrawProblems();
        if (prompt_) DrawPrompt();
        SDL_RenderPresent(renderer_);
    }

    void DrawPalette() {
        int y = 8;
        Text(rectangle_ ? T("Rectangle") : T("Brush"), 10, y, {40, 50, 40, 255}, true);
        AddButton(
            {10, y + 22, 70, 20}, T("Brush"), [this] { rectangle_ = false; }, !rectangle_);
        AddButton(
            {84, y + 22, 80, 20}, T("Rect"), [this] { rectangle_ = true; }, rectangle_);
        y += 50;
        for (size_t i = 0; i < palette_.size(); ++i) {
            SDL_Rect r{10, y, kPaletteWidth - 16, 22};
            AddButton(
                r, "      " + palette_[i].label, [this, i] { tool_ = i; }, tool_ == i);
            if (palette_[i].sprite) {
                double angle = 0;
                if (palette_[i].paint.tool == Tool::Gravity)
                    angle = GravityAngle(palette_[i].paint.side);
                DrawSprite(palette_[i].sprite, {r.x + 3, r.y + 2, 18, 18}, angle);
            }
            y += 23;
        }
    }

    // The arrow picture points right; SDL turns pictures clockwise.
    static double GravityAngle(Side s) {
        switch (s) {
            case Side::Bottom:
                return 90;
            case Side::Left:
                return 180;
            case Side::Top:
                return 270;
            default:
                return 0;
        }
    }

    static const char* ChipSprite(const SlotSettings& s) {
        static const char* colours[] = {"chip_red",    "chip_green",  "chip_blue",
                                        "chip_yellow", "chip_purple", "chip_orange"};
        if (s.chip == "Stone") return "stone";
        if (s.chip == "Sugar") return "sugar";
        if (s.chip == "SimpleChip" && s.color_id >= 1 && s.color_id <= 6)
            return colours[s.color_id - 1];
        return nullptr;
    }

    void DrawBoard() {
        const LevelProfile& level = doc_.level();
        int cs = CellSize();
        std::map<std::pair<int, int>, bool> marked;
        for (auto& p : problems_)
            for (auto& c : p.cells)
                marked[{c.x, c.y}] = marked[{c.x, c.y}] || !p.error.warning;
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                SDL_Rect r = CellRect({x, y});
                const SlotSettings* s = doc_.CellAt({x, y});
                if (!s) {
                    Fill(r, {200, 214, 186, 255});
                    continue;
                }
                DrawSprite((x + y) % 2 ? "cell_light" : "cell_dark", r);
                if (s->jam.size()) DrawSprite("jam", r);
                if (s->jelly_level > 0) DrawSprite(s->jelly_level > 1 ? "jelly_2" : "jelly_1", r);
                SDL_Rect inner{r.x + cs / 8, r.y + cs / 8, cs - cs / 4, cs - cs / 4};
                if (const char* chip = ChipSprite(*s))
                    DrawSprite(chip, inner);
                else if (s->chip == "SimpleChip")
                    Fill({r.x + cs / 2 - 3, r.y + cs / 2 - 3, 6, 6}, {150, 160, 140, 200});
                if (s->block_type == "Block")
                    DrawSprite(fmt::format("block_{}", std::clamp(s->block_level, 1, 3)), r);
                if (s->block_type == "Branch") DrawSprite("branch", r);
                if (s->block_type == "Weed") DrawSprite("weed", r);
                if (s->generator) DrawSprite("generator", {r.x + cs / 3, r.y, cs / 3, cs / 3});
                if (s->gravity != Side::Bottom)
                    DrawSprite("gravity_arrow",
                               {r.x + cs * 2 / 3, r.y + cs * 2 / 3, cs / 3, cs / 3},
                               GravityAngle(s->gravity));
                if (s->HasTag("SugarDrop"))
                    DrawSprite("sugar_exit", {r.x + cs / 3, r.y + cs * 2 / 3, cs / 3, cs / 3});
                if (calibration_ && calibration_->lostRuns > 0) {
                    auto it = calibration_->heat.find({x, y});
                    if (it != calibration_->heat.end()) {
                        double share = std::min(1.0, double(it->second) / calibration_->lostRuns);
                        Fill(r, {230, 40, 20, Uint8(40 + 170 * share)});
                    }
                }
                auto m = marked.find({x, y});
                if (m != marked.end())
                    Frame(r, m->second ? SDL_Color{220, 20, 20, 255} : SDL_Color{240, 160, 0, 255},
                          3);
            }
        // Walls, and the teleports as arrows from a cell to its target.
        SDL_SetRenderDrawColor(renderer_, 90, 60, 30, 255);
        for (auto& w : *level.wall_vertical) {
            SDL_Rect r = CellRect(w);
            SDL_Rect bar{r.x - 2, r.y, 5, r.h};
            SDL_RenderFillRect(renderer_, &bar);
        }
        for (auto& w : *level.wall_horizontal) {
            SDL_Rect r = CellRect(w);
            SDL_Rect bar{r.x, r.y + r.h - 2, r.w, 5};
            SDL_RenderFillRect(renderer_, &bar);
        }
        SDL_SetRenderDrawColor(renderer_, 60, 40, 200, 255);
        for (auto& s : *level.slots) {
            // A teleport to a hole or off the board is marked as a problem, not drawn.
            if (s.teleport == int2::Null || !doc_.HasCell(s.teleport)) continue;
            SDL_Rect a = CellRect(s.position), b = CellRect(s.teleport);
            int ax = a.x + a.w / 2, ay = a.y + a.h / 2, bx = b.x + b.w / 2, by = b.y + b.h / 2;
            for (int o = -1; o <= 1; ++o)
                SDL_RenderDrawLine(renderer_, ax + o, ay, bx + o, by);
            double ang = std::atan2(by - ay, bx - ax);
            for (double d : {2.6, -2.6})
                SDL_RenderDrawLine(renderer_, bx, by, bx + int(10 * std::cos(ang + d)),
                                   by + int(10 * std::sin(ang + d)));
        }
        SDL_Rect board{kPaletteWidth + 20, kTop, cs * level.width, cs * level.height};
        Frame(board, {90, 110, 70, 255});
        Text(status_.empty() ? WindowTitle() : status_, kPaletteWidth + 20, 12, {40, 50, 40, 255},
             true);
    }

    void Row(int& y, const std::string& label, const std::string& value,
             const std::function<void(int)>& change) {
        int x = s_.width - kPanelWidth + 10;
        Text(label, x, y + 2);
        Text(value, x + 150, y + 2, {20, 30, 20, 255}, true);
        AddButton({x + 240, y, 22, 20}, "-", [change] { change(-1); });
        AddButton({x + 264, y, 22, 20}, "+", [change] { change(+1); });
        y += 23;
    }

    void DrawPanel() {
        const LevelProfile& l = doc_.level();
        int x = s_.width - kPanelWidth + 10, y = 8;
        AddButton({x, y, 90, 24}, T("Save"), [this] { Save(); });
        AddButton({x + 94, y, 90, 24}, T("Undo"), [this] { Undo(); });
        AddButton({x + 188, y, 90, 24}, T("Redo"), [this] { Redo(); });
        y += 28;
        AddButton(
            {x, y, 136, 24}, std::string(T("Play-test")) + " (F5)", [this] { PlayTest(); },
            bool(play_));
        AddButton(
            {x + 142, y, 136, 24}, std::string(T("Calibrate")) + " (F6)", [this] { Calibrate(); },
            bool(calibrate_));
        y += 34;
        auto edit = [this](bool changed) {
            if (changed) Edited();
        };
        Row(y, T("Width"), std::to_string(l.width), [this, edit](int d) {
            edit(doc_.Resize(doc_.level().width + d, doc_.level().height));
        });
        Row(y, T("Height"), std::to_string(l.height), [this, edit](int d) {
            edit(doc_.Resize(doc_.level().width, doc_.level().height + d));
        });
        static const FieldTarget targets[] = {FieldTarget::None,      FieldTarget::Jelly,
                                              FieldTarget::Block,     FieldTarget::Color,
                                              FieldTarget::SugarDrop, FieldTarget::Jam};
        static const char* targetNames[] = {"Score",       "Jelly",       "Block",
                                            "Colour goal", "Sugar drops", "Jam"};
        Row(y, T("Goal"), T(targetNames[int(l.target)]), [this, edit](int d) {
            edit(doc_.SetTarget(targets[(int(doc_.level().target) + d + 6) % 6]));
        });
        Row(y, T("Limit by"), l.limitation == Limitation::Moves ? T("Moves") : T("Time"),
            [this, edit](int) {
                edit(doc_.SetLimitation(doc_.level().limitation == Limitation::Moves
                                            ? Limitation::Time
                                            : Limitation::Moves));
            });
        Row(y, T("Limit"), std::to_string(l.limit),
            [this, edit](int d) { edit(doc_.SetLimit(doc_.level().limit + d)); });
        Row(y, T("Colours"), std::to_string(l.colorCount),
            [this, edit](int d) { edit(doc_.SetColorCount(doc_.level().colorCount + d)); });
        Row(y, T("Stone share"), fmt::format("{:.2f}", l.stonePortion), [this, edit](int d) {
            edit(doc_.SetStonePortion(std::round((doc_.level().stonePortion + 0.05f * d) * 100) /
                                      100));
        });
        int st[3] = {l.firstStarScore, l.secondStarScore, l.thirdStarScore};
        for (int i = 0; i < 3; ++i)
            Row(y,
                T(i == 0   ? "Star 1"
                  : i == 1 ? "Star 2"
                           : "Star 3"),
                std::to_string(st[i]), [this, edit, i](int d) {
                    const LevelProfile& p = doc_.level();
                    int v[3] = {p.firstStarScore, p.secondStarScore, p.thirdStarScore};
                    v[i] += 100 * d;
                    edit(doc_.SetStarScores(v[0], v[1], v[2]));
                });
        if (l.target == FieldTarget::SugarDrop)
            Row(y, T("Sugar drops"), std::to_string(l.targetSugarDropsCount), [this, edit](int d) {
                edit(doc_.SetTargetSugarDrops(doc_.level().targetSugarDropsCount + d));
            });
        if (l.target == FieldTarget::Color)
            for (int c = 0; c < l.colorCount; ++c)
                Row(y, fmt::format("{} {}", T("Colour"), c + 1),
                    std::to_string(l.GetTargetCount(c)), [this, edit, c](int d) {
                        edit(doc_.SetTargetColorCount(
                            c, std::max(0, doc_.level().GetTargetCount(c) + 5 * d)));
                    });
        y += 8;
        DrawCalibration(x, y);
    }

    void Histogram(int x, int& y, const char* title, const std::vector<int>& counts, double from,
                   double width, const int* marks = nullptr) {
        Text(title, x, y);
        y += 18;
        int w = kPanelWidth - 24, h = 44;
        Fill({x, y, w, h}, {250, 248, 235, 255});
        int peak = std::max(1, *std::max_element(counts.begin(), counts.end()));
        int bar = w / int(counts.size());
        for (size_t i = 0; i < counts.size(); ++i) {
            int bh = h * counts[i] / peak;
            Fill({x + int(i) * bar + 1, y + h - bh, bar - 2, bh}, {110, 160, 80, 255});
        }
        double span = width * double(counts.size());
        if (marks && span > 0)
            for (int i = 0; i < 3; ++i) {
                int mx = x + int(w * (marks[i] - from) / span);
                if (mx >= x && mx <= x + w) Fill({mx - 1, y - 2, 3, h + 4}, {230, 170, 0, 255});
            }
        Text(fmt::format("{:.0f}", from), x, y + h + 1, {90, 100, 90, 255});
        Text(fmt::format("{:.0f}", from + span), x + w - 40, y + h + 1, {90, 100, 90, 255});
        y += h + 18;
    }

    void DrawCalibration(int x, int y) {
        if (calibrate_) {
            Text(T("calibrating"), x, y);
            int w = kPanelWidth - 24;
            Fill({x, y + 18, w, 14}, {250, 248, 235, 255});
            Fill({x, y + 18, int(w * progress_), 14}, {110, 160, 80, 255});
            Frame({x, y + 18, w, 14}, {120, 140, 100, 255});
            return;
        }
        if (!calibration_) return;
        const Calibration& c = *calibration_;
        Text(fmt::format("{}: {:.0f}% ({}/{})", T("win rate"), 100 * c.winRate, c.wins, c.runs), x,
             y, {20, 30, 20, 255}, true);
        y += 22;
        if (!c.moveCounts.empty())
            Histogram(x, y, T("Moves used"), c.moveCounts, c.moveFrom, c.moveWidth);
        // The level's own three star scores are marked on the scores.
        const LevelProfile& l = doc_.level();
        int stars[3] = {l.firstStarScore, l.secondStarScore, l.thirdStarScore};
        if (!c.scoreCounts.empty())
            Histogram(x, y, T("Score"), c.scoreCounts, c.scoreFrom, c.scoreWidth, stars);
        std::string proposal = std::string(T("proposal")) + ": ";
        if (c.limit) proposal += fmt::format("{} {}, ", T("Limit"), *c.limit);
        proposal += fmt::format("{} / {} / {}", c.stars[0], c.stars[1], c.stars[2]);
        Text(proposal, x, y);
        y += 18;
        // The note, broken into lines that fit the panel.
        std::string line, word;
        auto flush = [&] {
            Text(line, x, y, {120, 80, 40, 255});
            y += 16;
            line.clear();
        };
        for (size_t i = 0; i <= c.note.size(); ++i) {
            if (i < c.note.size() && c.note[i] != ' ') {
                word += c.note[i];
                continue;
            }
            if (line.size() + word.size() > 40) flush();
            line += (line.empty() ? "" : " ") + word;
            word.clear();
        }
        if (!line.empty()) flush();
        AddButton({x, y + 2, 100, 22}, T("Apply"), [this] { ApplyProposal(); });
    }

    void DrawProblems() {
        int x = kPaletteWidth + 20, y = s_.height - kProblemsHeight + 6;
        Fill({x - 4, y - 4, s_.width - kPanelWidth - x - 12, kProblemsHeight - 8},
             {250, 248, 235, 255});
        if (problems_.empty()) {
            Text(T("No problems"), x, y, {60, 120, 60, 255});
            return;
        }
        for (auto& p : problems_) {
            if (y > s_.height - 24) break;
            std::string line = (p.error.warning ? "warning: " : "error: ") +
                               (p.error.where.empty() ? "" : p.error.where + ": ") + p.error.reason;
            if (line.size() > 92) line = line.substr(0, 90) + "...";
            Text(line, x, y,
                 p.error.warning ? SDL_Color{160, 100, 0, 255} : SDL_Color{190, 20, 20, 255});
            y += 17;
        }
    }

    void DrawPrompt() {
        Fill({0, 0, s_.width, s_.height}, {0, 0, 0, 110});
        SDL_Rect box{s_.width / 2 - 220, s_.height / 2 - 60, 440, 120};
        Fill(box, {250, 248, 235, 255});
        Frame(box, {90, 110, 70, 255}, 2);
        Text(T("Unsaved changes. Save them?"), box.x + 20, box.y + 20, {20, 30, 20, 255}, true);
        promptButtons_.clear();
        auto add = [&](int i, const char* label, std::function<void()> click) {
            SDL_Rect r{box.x + 20 + i * 140, box.y + 70, 125, 28};
            Fill(r, {245, 240, 220, 255});
            Frame(r, {120, 140, 100, 255});
            Text(label, r.x + 8, r.y + 6);
            promptButtons_.push_back({r, label, std::move(click)});
        };
        add(0, T("Save"), [this] {
            if (Save())
                Quit();
            else
                prompt_ = false;
        });
        add(1, T("Discard"), [this] { Quit(); });
        add(2, T("Cancel"), [this] { prompt_ = false; });
    }

    void Quit() {
        SDL_Event q;
        q.type = SDL_QUIT;
        prompt_ = false;
        discard_ = true;
        SDL_PushEvent(&q);
    }

    EditorSettings s_;
    LevelDocument doc_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* font_ = nullptr;
    TTF_Font* bold_ = nullptr;
    std::map<std::pair<std::string, int>, SDL_Texture*> textures_;
    std::vector<ToolEntry> palette_;
    std::vector<Button> buttons_, promptButtons_;
    std::vector<Problem> problems_ = doc_.Problems();
    size_t tool_ = 0;
    bool rectangle_ = false, stroke_ = false, prompt_ = false, discard_ = false;
    std::optional<int2> dragFrom_;
    std::string status_;
    std::optional<Child> play_, calibrate_;
    double progress_ = 0;
    size_t relayed_ = 0;
    std::optional<Calibration> calibration_;
    int shots_ = 0;

  public:
    bool discarded() const { return discard_; }
};

}  // namespace

int RunEditor(const EditorSettings& settings) {
    russian = settings.lang == "Russian";
    std::optional<LevelDocument> doc;
    engine::ContentErrors errors;
    fs::path file = settings.file;
    if (settings.level > 0) {
        auto files = LevelFiles(engine::Resources::Path("levels"));
        if (settings.level > int(files.size())) {
            std::fprintf(stderr, "dewdrop edit: there is no level %d\n", settings.level);
            return 1;
        }
        file = files[size_t(settings.level - 1)];
    }
    if (settings.newWidth > 0) {
        if (settings.newWidth > LevelProfile::maxSize || settings.newHeight < 1 ||
            settings.newHeight > LevelProfile::maxSize) {
            std::fprintf(stderr, "dewdrop edit: --new wants a size from 1x1 to 12x12\n");
            return 1;
        }
        doc = LevelDocument::New(settings.newWidth, settings.newHeight);
        doc->SetPath(file);
    } else if (!file.empty()) {
        doc = LevelDocument::Open(file, errors);
        if (!doc) {
            std::fprintf(stderr, "%s\ndewdrop edit: %s cannot be opened\n",
                         errors.ToString().c_str(), file.c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "dewdrop edit: name a level: FILE, --level N or --new WxH\n");
        return 1;
    }
    EditorWindow window(settings, std::move(*doc));
    return window.Run();
}

}  // namespace editor
