#include "editor/level_document.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "level/json_file.h"
#include "level/level_file.h"

namespace editor {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kJam = "Jam A";
constexpr const char* kSugarExit = "SugarDrop";
constexpr const char* kPlainChip = "SimpleChip";

// The names of a record's fields in the order the game reads them: the order a saved
// level lists them in.
struct FieldNames {
    std::vector<std::string> names;
    template <typename T>
    void operator()(const char* name, T&) {
        names.push_back(name);
    }
    void Nullable(const char* name, int2&) { names.push_back(name); }
};

template <typename Record>
const std::vector<std::string>& OrderOf() {
    static const std::vector<std::string> names = [] {
        Record record;
        FieldNames visitor;
        record.Fields(visitor);
        return visitor.names;
    }();
    return names;
}

// A value on one line: [1, 2], {"a": 1, "b": [0, 0]}, with a cell's keys in field order.
std::string OneLine(const json& j) {
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i)
            out += (i ? ", " : "") + OneLine(j[i]);
        return out + "]";
    }
    if (j.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const std::string& key : OrderOf<SlotSettings>()) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            out += (first ? "" : ", ") + json(key).dump() + ": " + OneLine(*it);
            first = false;
        }
        return out + "}";
    }
    return j.dump();
}

bool TopRowFirst(const SlotSettings& a, const SlotSettings& b) {
    if (a.position.y != b.position.y) return a.position.y > b.position.y;
    return a.position.x < b.position.x;
}

bool WallOrder(const int2& a, const int2& b) {
    if (a.y != b.y) return a.y > b.y;
    return a.x < b.x;
}

// A new cell or wall goes where a board written top row first, left to right, has it.
void InsertCell(std::vector<SlotSettings>& slots, SlotSettings cell) {
    auto it =
        std::find_if(slots.begin(), slots.end(), [&](auto& s) { return TopRowFirst(cell, s); });
    slots.insert(it, std::move(cell));
}

void InsertWall(std::vector<int2>& walls, int2 wall) {
    if (std::find(walls.begin(), walls.end(), wall) != walls.end()) return;
    walls.insert(
        std::find_if(walls.begin(), walls.end(), [&](auto& w) { return WallOrder(wall, w); }),
        wall);
}

SlotSettings NewCell(int2 at, bool generator) {
    SlotSettings s(at);
    s.generator = generator;
    s.chip = kPlainChip;
    return s;
}

void ClearContent(SlotSettings& s) {
    s.chip = kPlainChip;
    s.color_id = 0;
    s.jelly_level = 0;
    s.jam.clear();
    s.block_type.clear();
    s.block_level = 0;
    s.tags = std::make_shared<std::vector<std::string>>();
}

// Blocks and weed fill their cell: no chip can stand in it. A branch grows around one.
bool HoldsNoChip(const SlotSettings& s) {
    return s.block_type == "Block" || s.block_type == "Weed";
}

// The cell a problem's place names: "slots[3].teleport" is the fourth cell of the saved
// file, "wall_vertical[1]" the cell of the second wall.
std::optional<int2> CellOfPlace(const std::string& where, const LevelProfile& level) {
    auto indexAfter = [&](const std::string& prefix) -> std::optional<size_t> {
        if (where.rfind(prefix, 0) != 0) return std::nullopt;
        size_t end = where.find(']', prefix.size());
        if (end == std::string::npos) return std::nullopt;
        try {
            return std::stoul(where.substr(prefix.size(), end - prefix.size()));
        } catch (...) {
            return std::nullopt;
        }
    };
    if (auto i = indexAfter("slots["); i && *i < level.slots->size())
        return (*level.slots)[*i].position;
    if (auto i = indexAfter("wall_vertical["); i && *i < level.wall_vertical->size())
        return (*level.wall_vertical)[*i];
    if (auto i = indexAfter("wall_horizontal["); i && *i < level.wall_horizontal->size())
        return (*level.wall_horizontal)[*i];
    return std::nullopt;
}

}  // namespace

LevelDocument LevelDocument::New(int width, int height) {
    LevelDocument doc;
    doc.level_.width = std::clamp(width, 1, int(LevelProfile::maxSize));
    doc.level_.height = std::clamp(height, 1, int(LevelProfile::maxSize));
    doc.level_.colorCount = 5;
    doc.level_.firstStarScore = 1000;
    doc.level_.secondStarScore = 2000;
    doc.level_.thirdStarScore = 3000;
    for (int y = doc.level_.height - 1; y >= 0; --y)
        for (int x = 0; x < doc.level_.width; ++x)
            InsertCell(*doc.level_.slots, NewCell({x, y}, y == doc.level_.height - 1));
    doc.Normalize();
    doc.saved_ = "";  // a new level is unsaved until it is written
    return doc;
}

std::optional<LevelDocument> LevelDocument::Open(const fs::path& file,
                                                 engine::ContentErrors& errors) {
    auto text = engine::Resources::ReadFile(file);
    if (!text) {
        errors.Add("", "cannot be read");
        return std::nullopt;
    }
    auto doc = FromText(*text, file.string(), errors);
    if (doc) {
        doc->path_ = file;
        doc->saved_ = doc->Text();
    }
    return doc;
}

std::optional<LevelDocument> LevelDocument::FromText(const std::string& text,
                                                     const std::string& shownAs,
                                                     engine::ContentErrors& errors) {
    errors.SetFile(shownAs);
    auto j = ParseJsonText(text, errors);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        errors.Add("", "expected a level object {...}, found " + JsonShort(*j));
        return std::nullopt;
    }
    LevelDocument doc;
    doc.level_ = ReadLevelFields(*j, errors);
    doc.Normalize();
    doc.saved_ = doc.Text();
    return doc;
}

LevelDocument::LevelDocument(const LevelDocument& other)
    : path_(other.path_),
      undo_(other.undo_),
      redo_(other.redo_),
      saved_(other.saved_),
      strokeDepth_(other.strokeDepth_),
      strokeStart_(other.strokeStart_) {
    Restore(other.Text());
}

LevelDocument& LevelDocument::operator=(const LevelDocument& other) {
    if (this == &other) return *this;
    LevelDocument copy(other);
    *this = std::move(copy);
    return *this;
}

// --- keeping the level in its one written form ---------------------------------------------

// One entry per cell, the first of a coordinate, as the game keeps it. The order of the
// cells is kept as the file has it: the board is built in that order, so it decides which
// start chip draws which colour.
void LevelDocument::Normalize() {
    auto& slots = *level_.slots;
    std::vector<SlotSettings> kept;
    for (auto& s : slots)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](auto& k) { return k.position == s.position; }))
            kept.push_back(s);
    slots = std::move(kept);
}

std::string LevelDocument::Text() const {
    json full = LevelToJson(level_);
    std::string out = "{\n";
    const auto& order = OrderOf<LevelProfile>();
    for (size_t k = 0; k < order.size(); ++k) {
        const std::string& key = order[k];
        const json& value = full.at(key);
        out += "  " + json(key).dump() + ": ";
        if (key == "slots" && !value.empty()) {
            out += "[\n";
            for (size_t i = 0; i < value.size(); ++i)
                out += "    " + OneLine(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += OneLine(value);
        }
        out += k + 1 < order.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

void LevelDocument::Restore(const std::string& text) {
    engine::ContentErrors ignored;  // the text is the document's own
    auto j = json::parse(text, nullptr, false);
    level_ = j.is_discarded() ? LevelProfile{} : ReadLevelFields(j, ignored);
    Normalize();
}

template <typename Edit>
bool LevelDocument::Change(Edit edit) {
    std::string before = Text();
    edit();
    Normalize();
    if (Text() == before) return false;
    if (strokeDepth_ == 0) {
        undo_.push_back(std::move(before));
        redo_.clear();
    }
    return true;
}

void LevelDocument::BeginStroke() {
    if (strokeDepth_++ == 0) strokeStart_ = Text();
}

void LevelDocument::EndStroke() {
    if (strokeDepth_ == 0 || --strokeDepth_ > 0) return;
    if (Text() == strokeStart_) return;
    undo_.push_back(std::move(strokeStart_));
    redo_.clear();
}

bool LevelDocument::Undo() {
    if (undo_.empty() || strokeDepth_ > 0) return false;
    redo_.push_back(Text());
    Restore(undo_.back());
    undo_.pop_back();
    return true;
}

bool LevelDocument::Redo() {
    if (redo_.empty() || strokeDepth_ > 0) return false;
    undo_.push_back(Text());
    Restore(redo_.back());
    redo_.pop_back();
    return true;
}

// --- the board -------------------------------------------------------------------------------

SlotSettings* LevelDocument::Cell(int2 cell) {
    for (auto& s : *level_.slots)
        if (s.position == cell) return &s;
    return nullptr;
}

const SlotSettings* LevelDocument::CellAt(int2 cell) const {
    for (auto& s : *level_.slots)
        if (s.position == cell) return &s;
    return nullptr;
}

bool LevelDocument::HasCell(int2 cell) const {
    return CellAt(cell) != nullptr;
}

bool LevelDocument::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > LevelProfile::maxSize || height > LevelProfile::maxSize)
        return false;
    return Change([&] {
        int oldHeight = level_.height, oldWidth = level_.width;
        level_.width = width;
        level_.height = height;
        auto inside = [&](int2 c) { return c.x >= 0 && c.y >= 0 && c.x < width && c.y < height; };
        auto& slots = *level_.slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [&](auto& s) { return !inside(s.position); }),
                    slots.end());
        for (auto& s : slots)
            if (s.teleport != int2::Null && !inside(s.teleport)) s.teleport = int2::Null;
        for (auto* walls : {level_.wall_vertical.get(), level_.wall_horizontal.get()})
            walls->erase(
                std::remove_if(walls->begin(), walls->end(), [&](auto& c) { return !inside(c); }),
                walls->end());
        // New room is board: cells with random chips, the new top row making them.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x >= oldWidth || y >= oldHeight)
                    InsertCell(slots, NewCell({x, y}, y == height - 1 && height > oldHeight));
    });
}

bool LevelDocument::ApplyPaint(int2 cell, const Paint& paint) {
    if (cell.x < 0 || cell.y < 0 || cell.x >= level_.width || cell.y >= level_.height) return false;
    if (paint.tool == Tool::CellOn) {
        if (!Cell(cell)) InsertCell(*level_.slots, NewCell(cell, false));
        return true;
    }
    if (paint.tool == Tool::CellOff) {
        auto& slots = *level_.slots;
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [&](auto& s) { return s.position == cell; }),
            slots.end());
        for (auto& s : slots)
            if (s.teleport == cell) s.teleport = int2::Null;
        for (auto* walls : {level_.wall_vertical.get(), level_.wall_horizontal.get()})
            walls->erase(std::remove(walls->begin(), walls->end(), cell), walls->end());
        return true;
    }
    SlotSettings* s = Cell(cell);
    if (!s) return false;
    auto setChip = [&](const char* kind, int colour) {
        if (HoldsNoChip(*s)) {
            s->block_type.clear();
            s->block_level = 0;
        }
        s->chip = kind;
        s->color_id = colour;
    };
    auto setBlock = [&](const char* type, int level) {
        s->block_type = type;
        s->block_level = level;
        if (HoldsNoChip(*s)) {
            s->chip.clear();
            s->color_id = 0;
        } else if (s->chip.empty()) {
            s->chip = kPlainChip;
        }
    };
    switch (paint.tool) {
        case Tool::Generator:
            s->generator = true;
            break;
        case Tool::NoGenerator:
            s->generator = false;
            break;
        case Tool::Gravity:
            s->gravity = paint.side;
            break;
        case Tool::Chip:
            setChip(kPlainChip, std::clamp(paint.level, 0, level_.colorCount));
            break;
        case Tool::Stone:
            setChip("Stone", 0);
            break;
        case Tool::Sugar:
            setChip("Sugar", 0);
            break;
        case Tool::SugarExit:
            if (!s->HasTag(kSugarExit)) {
                auto tags = std::make_shared<std::vector<std::string>>(*s->tags);
                tags->push_back(kSugarExit);
                s->tags = tags;
            }
            break;
        case Tool::Jelly:
            s->jelly_level = std::clamp(paint.level, 1, 2);
            break;
        case Tool::Jam:
            s->jam = kJam;
            break;
        case Tool::Block:
            setBlock("Block", std::clamp(paint.level, 1, 3));
            break;
        case Tool::Branch:
            setBlock("Branch", 1);
            break;
        case Tool::Weed:
            setBlock("Weed", 1);
            break;
        case Tool::Eraser:
            ClearContent(*s);
            break;
        case Tool::CellOn:
        case Tool::CellOff:
            break;
    }
    return true;
}

bool LevelDocument::PaintCell(int2 cell, const Paint& paint) {
    return Change([&] { ApplyPaint(cell, paint); });
}

bool LevelDocument::PaintRect(int2 a, int2 b, const Paint& paint) {
    return Change([&] {
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
                ApplyPaint({x, y}, paint);
    });
}

bool LevelDocument::SetTeleport(int2 from, int2 to) {
    if (!HasCell(from) || (to != int2::Null && !HasCell(to))) return false;
    return Change([&] { Cell(from)->teleport = to; });
}

// Walls are kept on a cell's left and bottom edges; the right and top edges of a cell are
// the left and bottom edges of its neighbours.
namespace {
std::pair<std::vector<int2>*, int2> WallPlace(LevelProfile& level, int2 cell, Side edge) {
    switch (edge) {
        case Side::Left:
            return {level.wall_vertical.get(), cell};
        case Side::Right:
            return {level.wall_vertical.get(), int2(cell.x + 1, cell.y)};
        case Side::Bottom:
            return {level.wall_horizontal.get(), cell};
        case Side::Top:
            return {level.wall_horizontal.get(), int2(cell.x, cell.y + 1)};
        default:
            return {nullptr, cell};
    }
}
}  // namespace

bool LevelDocument::HasWall(int2 cell, Side edge) const {
    auto [walls, at] = WallPlace(const_cast<LevelProfile&>(level_), cell, edge);
    return walls && std::find(walls->begin(), walls->end(), at) != walls->end();
}

bool LevelDocument::SetWall(int2 cell, Side edge, bool on) {
    auto [walls, at] = WallPlace(level_, cell, edge);
    if (!walls || !HasCell(at)) return false;  // a wall is kept with the cell it bounds
    return Change([&, walls = walls, at = at] {
        if (on)
            InsertWall(*walls, at);
        else
            walls->erase(std::remove(walls->begin(), walls->end(), at), walls->end());
    });
}

bool LevelDocument::SetDiagonalCut(int2 cell, bool on) {
    if (!HasCell(cell)) return false;
    BeginStroke();
    // Both walls are set, whichever of them changed.
    bool left = SetWall(cell, Side::Left, on);
    bool bottom = SetWall(cell, Side::Bottom, on);
    bool changed = left || bottom;
    EndStroke();
    return changed;
}

// --- the side panel --------------------------------------------------------------------------

bool LevelDocument::SetTarget(FieldTarget target) {
    return Change([&] { level_.target = target; });
}
bool LevelDocument::SetLimitation(Limitation limitation) {
    return Change([&] { level_.limitation = limitation; });
}
bool LevelDocument::SetLimit(int limit) {
    return Change([&] { level_.limit = limit; });
}
bool LevelDocument::SetColorCount(int count) {
    return Change([&] { level_.colorCount = count; });
}
bool LevelDocument::SetStonePortion(float portion) {
    return Change([&] { level_.stonePortion = portion; });
}
bool LevelDocument::SetStarScores(int first, int second, int third) {
    return Change([&] {
        level_.firstStarScore = first;
        level_.secondStarScore = second;
        level_.thirdStarScore = third;
    });
}
bool LevelDocument::SetTargetColorCount(int colour, int count) {
    if (colour < 0 || colour > 5) return false;
    return Change([&] { (*level_.countOfEachTargetCount)[size_t(colour)] = count; });
}
bool LevelDocument::SetTargetSugarDrops(int count) {
    return Change([&] { level_.targetSugarDropsCount = count; });
}

// --- check and save --------------------------------------------------------------------------

std::vector<Problem> LevelDocument::Problems(const std::string& shownAs) const {
    LevelFile checked = ReadLevelText(Text(), shownAs.empty() ? path_.string() : shownAs);
    std::vector<Problem> problems;
    for (const engine::ContentError& e : checked.errors.list()) {
        Problem p{e, {}};
        if (auto cell = CellOfPlace(e.where, level_)) p.cells.push_back(*cell);
        problems.push_back(std::move(p));
    }
    return problems;
}

bool LevelDocument::HasErrors() const {
    auto problems = Problems();
    return std::any_of(problems.begin(), problems.end(), [](auto& p) { return !p.error.warning; });
}

bool LevelDocument::Save(std::string& why) {
    if (path_.empty()) {
        why = "the level has no file yet";
        return false;
    }
    return SaveAs(path_, why);
}

bool LevelDocument::SaveAs(const fs::path& file, std::string& why) {
    for (const Problem& p : Problems(file.string()))
        if (!p.error.warning) {
            why = "the level has errors and is not saved: " + p.error.ToString();
            return false;
        }
    const std::string text = Text();
    // Written beside the old file and renamed over it: a failed write leaves the old file.
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    fs::path temp = dir / fmt::format(".{}.{}.tmp", file.filename().string(), getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            why = "cannot write " + temp.string();
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::error_code ec;
        fs::remove(temp, ec);
        why = "cannot replace " + file.string();
        return false;
    }
    path_ = file;
    saved_ = text;
    return true;
}

}  // namespace editor
