// Match analysis and resolution: finding rows, columns and squares of one colour, scoring
// and destroying the best of them, wearing down the blockers beside them, and turning big
// matches into special chips.
#include <algorithm>
#include <cmath>

#include "blockers/iblock.h"
#include "blockers/jam.h"
#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/scene.h"
#include "level/level_profile.h"
#include "session/match_filter.h"
#include "session/matching.h"

#include "session/session_assistant.h"
#include "session/session_events.h"

using engine::NextFrame;
using engine::Routine;
using Tamsel::Utils::Side;
using Tamsel::Utils::Utils;

namespace session {

namespace {

// A board is at most 12 cells wide, so a run from one cell is at most 11 chips long.
constexpr size_t kLongestRun = 12;

// Left uninitialised beyond `size`: the analyses run hundreds of times per move search.
struct Run {
    std::array<Chip*, kLongestRun> chips;
    size_t size = 0;
};

// Steps of the straight sides, in the order of straightSides: Top, Bottom, Right, Left.
constexpr std::array<int2, 4> kStraightSteps = {int2{0, 1}, int2{0, -1}, int2{1, 0}, int2{-1, 0}};

// Whether `c` can join a match of colour `id`.
bool Joins(Chip* c, int32_t id) {
    return c && (c->id == id || c->IsUniversalColor()) && c->IsMatcheble();
}

// The chips beside `origin` in one direction, found by coordinate so that walls do not
// break a run.
template <typename Cells>
void Walk(const Cells& cellAt, Slot* origin, int2 step, int32_t id, Run& run) {
    int2 at = origin->coord;
    while (run.size < kLongestRun) {
        at = at + step;
        Slot* s = cellAt(at);
        Chip* c = s ? s->chip() : nullptr;
        if (!Joins(c, id)) return;
        run.chips[run.size++] = c;
    }
}

void Append(ChipList& chips, const Run& run) {
    for (size_t i = 0; i < run.size; ++i)
        chips.emplace_back(run.chips[i]);
}

// Fills count, origin, colour and potential once the chips are in.
void Complete(Solution& s, Slot* origin, Chip* chip) {
    s.count = static_cast<int32_t>(s.chips.size());
    s.x = origin->coord.x;
    s.y = origin->coord.y;
    s.id = chip->id;
    s.potential = 0;
    for (auto& c : s.chips)
        if (c) s.potential += c->GetPotencial();
}

// The jam on the board.
std::string JamType(Slot* slot) {
    if (!slot) return {};
    return Jam::GetType(slot);
}

// The cells that still hold a chip no accepted match has claimed.
class Occupancy {
  public:
    Occupancy() {
        bool any = false;
        for (auto& [coord, ref] : Slot::all) {
            if (!ref) continue;
            if (!any) min_ = max_ = coord;
            any = true;
            min_ = {std::min(min_.x, coord.x), std::min(min_.y, coord.y)};
            max_ = {std::max(max_.x, coord.x), std::max(max_.y, coord.y)};
        }
        if (!any) return;
        width_ = max_.x - min_.x + 1;
        cells_.assign(static_cast<size_t>(width_ * (max_.y - min_.y + 1)), 0);
        for (auto& [coord, ref] : Slot::all)
            if (Slot* s = ref.get(); s && s->chip()) cells_[Index(coord)] = 1;
    }
    bool IsSet(const Chip* c) const {
        Slot* s = c ? c->slot.get() : nullptr;
        return s && Inside(s->coord) && cells_[Index(s->coord)];
    }
    void Clear(const Chip* c) {
        if (IsSet(c)) cells_[Index(c->slot->coord)] = 0;
    }

  private:
    bool Inside(int2 c) const {
        return !cells_.empty() && c.IsItHit(min_.x, min_.y, max_.x, max_.y);
    }
    size_t Index(int2 c) const {
        return static_cast<size_t>((c.y - min_.y) * width_ + c.x - min_.x);
    }

    int2 min_, max_;
    int width_ = 0;
    std::vector<char> cells_;
};

}  // namespace

// --- analysis --------------------------------------------------------------------------------

void CellIndex::Begin() {
    CellIndex& index = *this;
    if (index.depth++ > 0) return;
    bool any = false;
    int2 max;
    for (auto& [coord, ref] : Slot::all) {
        if (!ref) continue;
        if (!any) index.min = max = coord;
        any = true;
        index.min = {std::min(index.min.x, coord.x), std::min(index.min.y, coord.y)};
        max = {std::max(max.x, coord.x), std::max(max.y, coord.y)};
    }
    index.width = any ? max.x - index.min.x + 1 : 0;
    index.height = any ? max.y - index.min.y + 1 : 0;
    index.cells.assign(static_cast<size_t>(index.width * index.height), nullptr);
    index.order.clear();
    index.coords.clear();
    for (auto& [coord, ref] : Slot::all)
        if (Slot* s = ref.get()) {
            index.cells[static_cast<size_t>((coord.y - index.min.y) * index.width + coord.x -
                                            index.min.x)] = s;
            index.order.push_back(s);
            index.coords.push_back(coord);
        }
}

void CellIndex::End() {
    if (--depth > 0) return;
    cells.clear();
    order.clear();
    coords.clear();
}

Slot* CellIndex::At(int2 c) const {
    const CellIndex& index = *this;
    if (index.depth == 0) return Slot::GetSlot(c);
    int x = c.x - index.min.x, y = c.y - index.min.y;
    if (x < 0 || y < 0 || x >= index.width || y >= index.height) return nullptr;
    return index.cells[static_cast<size_t>(y * index.width + x)];
}

std::optional<Solution> Matching::MatchAnaliz(Slot* slot) {
    Chip* chip = slot ? slot->chip() : nullptr;
    if (!chip || !chip->IsMatcheble()) return std::nullopt;
    if (chip->IsUniversalColor()) return UniversalAnaliz(slot, chip, true);

    // In the order of straightSides: Top, Bottom, Right, Left.
    std::array<Run, 4> runs;
    auto cellAt = [this](int2 c) { return cells_.At(c); };
    for (size_t d = 0; d < runs.size(); ++d)
        Walk(cellAt, slot, kStraightSteps[d], chip->id, runs[d]);
    const Run &top = runs[0], &bottom = runs[1], &right = runs[2], &left = runs[3];
    size_t across = right.size + left.size;
    size_t upright = top.size + bottom.size;
    if (across <= 1 && upright <= 1) return std::nullopt;

    Solution s;
    s.h = across >= 2;
    s.v = upright >= 2;
    s.chips.reserve(1 + across + upright);
    s.chips.emplace_back(chip);
    if (s.h) {
        Append(s.chips, right);
        Append(s.chips, left);
    }
    if (s.v) {
        Append(s.chips, top);
        Append(s.chips, bottom);
    }
    Complete(s, slot, chip);
    return s;
}

std::optional<Solution> Matching::MatchSquareAnaliz(Slot* slot) {
    if (!s_.squareCombination) return std::nullopt;
    Chip* chip = slot ? slot->chip() : nullptr;
    if (!chip || !chip->IsMatcheble()) return std::nullopt;
    if (chip->IsUniversalColor()) return UniversalAnaliz(slot, chip, false);

    // The other three cells of each of the four 2 × 2 squares that hold the origin: for
    // each straight side, that side and the next two clockwise.
    static constexpr Side kSquares[4][3] = {
        {Side::Top, Side::TopRight, Side::Right},
        {Side::Bottom, Side::BottomLeft, Side::Left},
        {Side::Right, Side::BottomRight, Side::Bottom},
        {Side::Left, Side::TopLeft, Side::Top},
    };
    std::array<Chip*, 8> set;
    size_t size = 0;
    for (const auto& sides : kSquares) {
        std::array<Chip*, 3> square;
        size_t found = 0;
        for (; found < 3; ++found) {
            Slot* n = (*slot)[sides[found]];
            Chip* c = n ? n->chip() : nullptr;
            if (!Joins(c, chip->id)) break;
            square[found] = c;
        }
        if (found < 3) continue;
        for (Chip* c : square)
            if (std::find(set.begin(), set.begin() + size, c) == set.begin() + size)
                set[size++] = c;
    }
    if (size < 3) return std::nullopt;

    Solution s;
    s.q = true;
    s.chips.reserve(1 + size);
    s.chips.emplace_back(chip);
    for (size_t i = 0; i < size; ++i)
        s.chips.emplace_back(set[i]);
    Complete(s, slot, chip);
    return s;
}

// A chip of the universal colour takes, for the moment of the analysis, the colour that
// gives the most valuable match.
std::optional<Solution> Matching::UniversalAnaliz(Slot* slot, Chip* chip, bool runs) {
    std::optional<Solution> best;
    auto consider = [&best](std::optional<Solution> found) {
        if (found && (!best || found->potential > best->potential)) best = std::move(found);
    };
    for (int32_t colour = 0; colour < static_cast<int32_t>(Chip::colors.size()); ++colour) {
        chip->id = colour;
        if (runs) consider(MatchAnaliz(slot));
        consider(MatchSquareAnaliz(slot));
    }
    chip->id = Chip::universalColorId;
    return best;
}

std::vector<Solution> Matching::FindSolutions() {
    CellIndex::Scope search(cells_);
    const match_filter::Colours colours(cells_.cells, cells_.min, cells_.width, cells_.height);
    std::vector<Solution> found;
    for (Slot* slot : cells_.order) {
        Chip* chip = slot->chip();
        if (!chip) continue;
        const auto maybe = colours.MayMatch(slot->coord, s_.squareCombination);
        if (maybe.run)
            if (auto s = MatchAnaliz(slot)) found.push_back(std::move(*s));
        if (maybe.square)
            if (auto s = MatchSquareAnaliz(slot)) found.push_back(std::move(*s));
    }
    return found;
}

// --- resolution ------------------------------------------------------------------------------

Routine Matching::FindingSolutionsRoutine() {
    SessionAssistant& s = s_;
    int32_t seen = 0;  // the movement id of the last scan
    while (true) {
        if (!s.isPlaying) {
            co_await NextFrame();
            continue;
        }
        co_await Utils::WaitFor([&s, seen] { return seen < s.lastMovementId; }, 0.2f);
        // Play may have stopped during the wait; a scan now would resolve nothing and the
        // movement would be forgotten, leaving its matches on the board.
        if (!s.isPlaying) continue;
        seen = s.lastMovementId;
        s.solutions = FindSolutions();
        if (!s.solutions.empty()) {
            ++s.matchCount;
            MatchSolutions(s.solutions);
        } else {
            co_await Utils::WaitFor([] { return Chip::busyList.empty(); }, 0.1f);
        }
    }
}

void Matching::MatchSolutions(std::vector<Solution> list) {
    if (!s_.isPlaying) return;
    std::stable_sort(list.begin(), list.end(), [](const Solution& a, const Solution& b) {
        return a.potential > b.potential;
    });

    // Each chip goes with at most one match per pass: the most valuable one.
    Occupancy occupancy;
    std::vector<Solution*> accepted;
    for (Solution& s : list) {
        bool free = std::all_of(s.chips.begin(), s.chips.end(),
                                [&](const engine::Ref<Chip>& c) { return occupancy.IsSet(c); });
        if (!free) continue;
        for (auto& c : s.chips)
            occupancy.Clear(c);
        accepted.push_back(&s);
    }

    const bool jamLevel = LevelProfile::main && LevelProfile::main->target == FieldTarget::Jam;
    for (Solution* s : accepted) {
        s_.EventCounter();
        std::string jam;
        if (jamLevel)
            for (auto& c : s->chips)
                if (c && JamType(c->slot.get()) == "Jam A") jam = "Jam A";
        // A chip that has started moving or going since the scan makes the rest of the pass
        // stale; a later scan finds what is still there.
        for (auto& c : s->chips)
            if (!c || !c->IsMatcheble()) return;
        ResolveSolution(*s, jam);
    }
}

void Matching::ResolveSolution(Solution& s, const std::string& jam) {
    // The lengths of the row and the column through the origin, for whoever listens.
    int across = 0, upright = 0;
    for (auto& c : s.chips) {
        Slot* at = c ? c->slot.get() : nullptr;
        if (!at) continue;
        if (s.h && at->coord.y == s.y) ++across;
        if (s.v && at->coord.x == s.x) ++upright;
    }

    // 3, 5, 8, 13, 23 ... points per chip for matches of 3, 4, 5, 6, 7 ...
    const float share =
        std::pow(2.0f, static_cast<float>(s.count - 3)) / static_cast<float>(s.count);
    FieldAssistant* field = FieldAssistant::main.get();
    for (auto& ref : s.chips) {
        Chip* c = ref.get();
        if (!c || (c->id != s.id && !c->IsUniversalColor())) continue;
        Slot* slot = c->slot.get();
        if (!slot) continue;
        c->SetScore(share);
        if (!slot->block && field) field->BlockCrush(slot->coord, true, false);
        c->jamType = jam;
        c->DestroyChip();
        if (slot->jelly && field) field->JellyCrush(slot->coord);
    }
    SessionEvents::Fire(&SessionEvents::onMatch, s.x, s.y, s.id, s.count, across, upright, s.q,
                        s.potential, s_.score);

    // The chip that moved last comes first: in a swap, the chip the player moved in.
    std::stable_sort(s.chips.begin(), s.chips.end(),
                     [](const engine::Ref<Chip>& a, const engine::Ref<Chip>& b) {
                         int32_t ia = a ? a->movementID : INT32_MIN;
                         int32_t ib = b ? b->movementID : INT32_MIN;
                         return ia > ib;
                     });
    CreateSpecialChip(s);
}

void Matching::CreateSpecialChip(const Solution& s) {
    for (const Combinations& rule : s_.combinations) {
        bool fits = rule.square ? s.q
                                : (!rule.horizontal || s.h) && (!rule.vertical || s.v) &&
                                      s.count >= rule.minCount;
        if (!fits) continue;
        // Only a plain chip turns into a special one; a match of special chips makes none.
        for (auto& ref : s.chips) {
            Chip* c = ref.get();
            if (!c || c->chipType != "SimpleChip" || !c->slot) continue;
            Slot* slot = c->slot.get();
            FieldAssistant* field = FieldAssistant::main.get();
            Chip* made = field ? field->GetNewBomb(slot->coord, rule.chip,
                                                   slot->transform()->position(), s.id)
                               : nullptr;
            if (made)
                SessionEvents::Fire(&SessionEvents::onSpecial, rule.chip, slot->coord.x,
                                    slot->coord.y, made->id);
            return;
        }
        return;
    }
}

std::vector<Chip*> Matching::FindPowerups() const {
    std::vector<Chip*> found;
    engine::Scene* scene = s_.scene();
    if (!scene) return found;
    for (IBomb* bomb : scene->FindObjectsOfType<IBomb>())
        if (Chip* c = bomb->GetComponent<Chip>()) found.push_back(c);
    return found;
}

}  // namespace session
