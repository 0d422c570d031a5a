/*
 * Examines one level profile without changing it and adds the problems it finds as errors or
 * warnings with the path of the field. CellMap first indexes the slots by coordinate and the walls
 * by cell; Checker then goes through the numbers, cells, walls and goal, and last walks outward
 * from the generators to find cells that no chip can reach. The number checks must come first,
 * because they set sizeOk_ and colorsOk_, which later steps read before they judge positions,
 * colours or refill.
 */
#include "level/level_check.h"

#include <fmt/format.h>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "core/utils.h"

using Tamsel::Utils::int2;
using Tamsel::Utils::Side;
using Tamsel::Utils::Utils;

namespace {

std::string Cell(int2 c) {
    return fmt::format("[{}, {}]", c.x, c.y);
}

// Lists the names in the set's sorted order, so Block and Weed become: known: "Block", "Weed". An
// empty set leaves nothing after the colon.
std::string Known(const std::set<std::string>& names) {
    std::string list;
    for (auto& n : names)
        list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return "known: " + list;
}

// The cells of a level as the board will have them: the first entry for a coordinate
// wins, and walls cut links the way the board's cells apply them.
class CellMap {
  public:
    // Keeps a reference to the profile, so the profile must outlive the map and its slots must not
    // change meanwhile, or the stored indexes go stale. The slot and wall lists are read through
    // pointers that must not be null.
    explicit CellMap(const LevelProfile& p) : profile_(p) {
        // emplace leaves an existing key alone, which is what makes the first entry win: with the
        // same position at 0 and 4, the map keeps 0.
        for (size_t i = 0; i < p.slots->size(); ++i)
            first_.emplace((*p.slots)[i].position, i);
        wallLeft_.insert(p.wall_vertical->begin(), p.wall_vertical->end());
        wallBottom_.insert(p.wall_horizontal->begin(), p.wall_horizontal->end());
    }

    bool Has(int2 c) const { return first_.count(c) > 0; }
    // Index in the slots list of the entry that makes the cell; only for existing cells.
    size_t IndexOf(int2 c) const { return first_.at(c); }
    const SlotSettings& At(int2 c) const { return (*profile_.slots)[IndexOf(c)]; }
    const std::unordered_map<int2, size_t>& cells() const { return first_; }

    // Whether a chip can pass from `a` to its neighbour on `side`: both cells exist and no
    // wall cuts the link. Diagonal links are cut only where one cell has walls on both
    // edges of that corner.
    bool Linked(int2 a, Side side) const {
        if (side == Side::Null || !Has(a)) return false;
        int2 b = a + side;
        if (!Has(b)) return false;
        // A wall between two cells is stored once, on the left or bottom edge of one of them.
        // Going Left or Bottom the edge belongs to a itself; going Right or Top it is the
        // neighbour's, so b is looked up instead.
        switch (side) {
            case Side::Left:
                return !wallLeft_.count(a);
            case Side::Right:
                return !wallLeft_.count(b);
            case Side::Bottom:
                return !wallBottom_.count(a);
            case Side::Top:
                return !wallBottom_.count(b);
            default:
                return !CornerClosed(a, side) && !CornerClosed(b, Utils::MirrorSide(side));
        }
    }

  private:
    bool Wall(int2 c, Side side) const {
        if (side == Side::Left) return wallLeft_.count(c) > 0;
        if (side == Side::Bottom) return wallBottom_.count(c) > 0;
        return false;  // walls are only ever recorded on a cell's left and bottom edges
    }
    // Splits the diagonal into its horizontal and vertical parts and needs a wall on both. Since
    // Wall answers false for Right and Top, only a corner made of Left and Bottom can be closed;
    // Linked asks from both ends, so b is tested with the mirrored side.
    bool CornerClosed(int2 c, Side diagonal) const {
        return Wall(c, Utils::SideHorizontal(diagonal)) && Wall(c, Utils::SideVertical(diagonal));
    }

    const LevelProfile& profile_;
    std::unordered_map<int2, size_t> first_;
    std::unordered_set<int2> wallLeft_, wallBottom_;
};

class Checker {
  public:
    Checker(const LevelProfile& p, const LevelContentNames& names, engine::ContentErrors& errors,
            const std::vector<size_t>& slotIndex)
        : p_(p), names_(names), errors_(errors), slotIndex_(slotIndex), cells_(p) {}

    void Run() {
        CheckNumbers();
        CheckCells();
        CheckWalls();
        CheckGoal();
        if (sizeOk_) CheckRefill();
    }

  private:
    // Names a slot by its place in the file. If the file's entry 1 was dropped while reading,
    // slotIndex_ is {0, 2, 3} and slot 1 is shown as slots[2]. A non-empty slotIndex_ needs an
    // entry for every slot.
    std::string SlotAt(size_t i) const {
        return fmt::format("slots[{}]", slotIndex_.empty() ? i : slotIndex_[i]);
    }

    void CheckNumbers() {
        const int m = LevelProfile::maxSize;
        if (p_.width < 1 || p_.width > m)
            Error("width", fmt::format("{} is outside 1 to {}", p_.width, m));
        if (p_.height < 1 || p_.height > m)
            Error("height", fmt::format("{} is outside 1 to {}", p_.height, m));
        sizeOk_ = p_.width >= 1 && p_.width <= m && p_.height >= 1 && p_.height <= m;
        colorsOk_ = p_.colorCount >= 1 && p_.colorCount <= 6;
        if (!colorsOk_) Error("colorCount", fmt::format("{} is outside 1 to 6", p_.colorCount));
        // With one or two colours nearly every refill matches again, so cascades can run on
        // for many minutes of game time before the board settles.
        if (colorsOk_ && p_.colorCount < 3)
            Warn("colorCount",
                 fmt::format("with {} colour{} the board may never settle; use 3 or more",
                             p_.colorCount, p_.colorCount == 1 ? "" : "s"));
        for (auto [key, value] : {std::pair{"firstStarScore", p_.firstStarScore},
                                  std::pair{"secondStarScore", p_.secondStarScore},
                                  std::pair{"thirdStarScore", p_.thirdStarScore}})
            if (value > LevelRanges::maxScore)
                Error(key, fmt::format("{} is above {}", value, LevelRanges::maxScore));
        if (p_.limit > LevelRanges::maxLimit)
            Error("limit", fmt::format("{} is above {}", p_.limit, LevelRanges::maxLimit));
        if (p_.targetSugarDropsCount > LevelRanges::maxCount)
            Error("targetSugarDropsCount",
                  fmt::format("{} is above {}", p_.targetSugarDropsCount, LevelRanges::maxCount));

        if (p_.firstStarScore < 0)
            Error("firstStarScore", fmt::format("{} is below 0", p_.firstStarScore));
        if (p_.secondStarScore <= p_.firstStarScore)
            Error("secondStarScore",
                  fmt::format("{} is not above firstStarScore {}; star scores must rise",
                              p_.secondStarScore, p_.firstStarScore));
        if (p_.thirdStarScore <= p_.secondStarScore)
            Error("thirdStarScore",
                  fmt::format("{} is not above secondStarScore {}; star scores must rise",
                              p_.thirdStarScore, p_.secondStarScore));
        if (p_.limit < 1)
            Error("limit", fmt::format("{} leaves no {} to play", p_.limit,
                                       p_.limitation == Limitation::Time ? "seconds" : "moves"));
        if (p_.stonePortion < 0 || p_.stonePortion > 1)
            Error("stonePortion", fmt::format("{} is not a chance (0 to 1)", p_.stonePortion));
        if (p_.targetSugarDropsCount < 0)
            Error("targetSugarDropsCount", fmt::format("{} is below 0", p_.targetSugarDropsCount));
    }

    void CheckCells() {
        if (p_.slots->empty()) Error("slots", "the level has no cells");
        for (size_t i = 0; i < p_.slots->size(); ++i) {
            const SlotSettings& s = (*p_.slots)[i];
            std::string at = SlotAt(i);
            if (sizeOk_ && !s.position.IsItHit(0, 0, p_.width - 1, p_.height - 1))
                Error(at + ".position", fmt::format("{} is outside the board of {} x {} cells",
                                                    Cell(s.position), p_.width, p_.height));
            // Every slot position was put into the map, so IndexOf finds one here. For a cell
            // listed at 0 and 4, slot 4 gets 0 back, differs and is reported.
            if (size_t first = cells_.IndexOf(s.position); first != i)
                Warn(at + ".position",
                     fmt::format("{} is listed again (first at {}); the game keeps the first",
                                 Cell(s.position), SlotAt(first)));
            CheckCellContent(s, at);
        }
    }

    void CheckCellContent(const SlotSettings& s, const std::string& at) {
        // int2::Null means no teleport. A cell's own position is in the map, so a teleport to
        // itself gets past the first test and ends in the warning.
        if (s.teleport != int2::Null && !cells_.Has(s.teleport))
            Error(at + ".teleport", Cell(s.teleport) + " is not a cell of this level");
        else if (s.teleport == s.position)
            Warn(at + ".teleport", "a cell that teleports to itself never sends a chip");
        if (!s.chip.empty() && !names_.chipKinds.count(s.chip))
            Error(at + ".chip",
                  fmt::format("unknown chip kind \"{}\" ({})", s.chip, Known(names_.chipKinds)));
        if (!s.block_type.empty() && !names_.blockTypes.count(s.block_type))
            Error(at + ".block_type", fmt::format("unknown blocker \"{}\" ({})", s.block_type,
                                                  Known(names_.blockTypes)));
        if (!s.jam.empty() && !names_.jamTypes.count(s.jam))
            Error(at + ".jam",
                  fmt::format("unknown jam type \"{}\" ({})", s.jam, Known(names_.jamTypes)));
        // The upper end is colorCount itself, because 0 is taken by the random colour: with 4
        // colours, 0 to 4 pass and 4 is level colour 3. Without a valid count there is no range to
        // test against.
        if (colorsOk_ && (s.color_id < 0 || s.color_id > p_.colorCount))
            Error(
                at + ".color_id",
                fmt::format("{} is outside 0 to {} (0 is a random colour, k is level colour k - 1)",
                            s.color_id, p_.colorCount));
        if (s.jelly_level < 0)
            Error(at + ".jelly_level", fmt::format("{} is below 0", s.jelly_level));
        if (s.block_level < 0)
            Error(at + ".block_level", fmt::format("{} is below 0", s.block_level));
    }

    // A wall without its cell is only a warning, since Linked answers false for a missing cell
    // before it looks at walls.
    void CheckWalls() {
        auto check = [&](const std::vector<int2>& walls, const char* name) {
            for (size_t i = 0; i < walls.size(); ++i)
                if (!cells_.Has(walls[i]))
                    Warn(fmt::format("{}[{}]", name, i),
                         Cell(walls[i]) + " is not a cell of this level; the wall is ignored");
        };
        check(*p_.wall_vertical, "wall_vertical");
        check(*p_.wall_horizontal, "wall_horizontal");
    }

    // Goes through the map, not the slot list, so a repeated entry that the board drops cannot
    // satisfy a goal. The map's order is unspecified, which does not matter for a yes or no.
    template <typename Pred>
    bool AnyCell(Pred pred) const {
        for (auto& [c, i] : cells_.cells())
            if (pred((*p_.slots)[i])) return true;
        return false;
    }

    void CheckGoal() {
        const auto& counts = *p_.countOfEachTargetCount;
        bool anyCount = false;
        for (size_t i = 0; i < counts.size(); ++i) {
            std::string at = fmt::format("countOfEachTargetCount[{}]", i);
            if (counts[i] < 0) Error(at, fmt::format("{} is below 0", counts[i]));
            if (counts[i] > LevelRanges::maxCount)
                Error(at, fmt::format("{} is above {}", counts[i], LevelRanges::maxCount));
            if (counts[i] > 0) anyCount = true;
            // Level colours count from 0, so with colorCount 4 a count at index 4 is an error
            // while index 3 is fine. Zeros pass, because the list keeps its full length whatever
            // the colour count.
            if (counts[i] != 0 && colorsOk_ && int(i) >= p_.colorCount &&
                p_.target == FieldTarget::Color)
                Error(at, fmt::format(
                              "level colour {} is not in play: the level has {} colours (0 to {})",
                              i, p_.colorCount, p_.colorCount - 1));
        }
        // A goal that could not be reached is an error; Jelly and Block without anything to clear
        // only warn, because the score then decides alone.
        switch (p_.target) {
            case FieldTarget::Color:
                if (!anyCount)
                    Error("countOfEachTargetCount",
                          "the Color goal needs a count above 0 for at least one colour");
                break;
            case FieldTarget::SugarDrop:
                if (!AnyCell([](auto& s) { return s.HasTag("SugarDrop"); }))
                    Error("target",
                          "the SugarDrop goal needs exit cells (cells tagged \"SugarDrop\")");
                if (p_.targetSugarDropsCount < 1)
                    Error("targetSugarDropsCount",
                          "the SugarDrop goal needs at least 1 sugar drop");
                break;
            case FieldTarget::Jelly:
                if (!AnyCell([](auto& s) { return s.jelly_level > 0; }))
                    Warn("target", "the Jelly goal has no jelly to clear; the score alone decides");
                break;
            case FieldTarget::Block:
                if (!AnyCell([](auto& s) { return s.block_type == "Block"; }))
                    Warn("target",
                         "the Block goal has no \"Block\" to break; the score alone decides");
                break;
            case FieldTarget::Jam:
                if (!AnyCell([](auto& s) { return !s.jam.empty(); }))
                    Error("target", "the Jam goal needs at least one cell that starts with jam");
                break;
            case FieldTarget::None:
                break;
        }
        if (p_.target != FieldTarget::Color && anyCount)
            Warn("countOfEachTargetCount", "colour counts are only used by the Color goal");
        if (!p_.slots->empty() && !AnyCell([](auto& s) { return s.generator; }))
            Error("slots", "the level has no generator, so the board is never refilled");
    }

    // Where can a chip go from `c`: down its gravity, diagonally past a resting chip around
    // an open corner, and through its teleport.
    template <typename Visit>
    void ForEachNext(int2 c, Visit visit) const {
        // At needs c to be a cell of the level; the walk keeps to this because Linked and Has
        // admit only existing cells.
        const SlotSettings& s = cells_.At(c);
        Side g = s.gravity;
        if (g != Side::Null) {
            if (cells_.Linked(c, g)) visit(c + g);
            for (int r : {1, -1}) {
                // d is the diagonal next to gravity and l the side beyond it: with gravity Bottom,
                // one lower diagonal and Left or Right, once for each r.
                Side d = Utils::RotateSide(g, r), l = Utils::RotateSide(g, 2 * r);
                // A slide needs one open way round the corner, either along gravity and then
                // sideways or sideways and then along gravity, and the diagonal link itself must
                // be open too.
                bool corner = (cells_.Linked(c, g) && cells_.Linked(c + g, l)) ||
                              (cells_.Linked(c, l) && cells_.Linked(c + l, g));
                if (corner && cells_.Linked(c, d)) visit(c + d);
            }
        }
        if (s.teleport != int2::Null && cells_.Has(s.teleport)) visit(s.teleport);
    }

    // Breadth-first walk that starts from all generators at once. In a column with the generator
    // on top, gravity down, no neighbours and a wall above the third cell, the first two are
    // reached and the third gets a warning.
    void CheckRefill() {
        std::unordered_set<int2> reached;
        std::deque<int2> queue;
        for (auto& [c, i] : cells_.cells())
            if ((*p_.slots)[i].generator && reached.insert(c).second) queue.push_back(c);
        if (queue.empty()) return;  // already an error of its own
        while (!queue.empty()) {
            int2 c = queue.front();
            queue.pop_front();
            ForEachNext(c, [&](int2 n) {
                // Marking on entry lets a cell into the queue once, so the walk ends even when
                // teleports form a loop.
                if (reached.insert(n).second) queue.push_back(n);
            });
        }
        // Report in file order so the messages read top to bottom.
        for (size_t i = 0; i < p_.slots->size(); ++i) {
            int2 c = (*p_.slots)[i].position;
            if (cells_.IndexOf(c) == i && !reached.count(c))
                Warn(SlotAt(i),
                     fmt::format("no generator can refill {} by falling, sliding or teleport",
                                 Cell(c)));
        }
    }

    void Error(const std::string& at, const std::string& why) { errors_.Add(at, why); }
    void Warn(const std::string& at, const std::string& why) { errors_.Warn(at, why); }

    const LevelProfile& p_;
    const LevelContentNames& names_;
    engine::ContentErrors& errors_;
    const std::vector<size_t>& slotIndex_;
    CellMap cells_;
    bool sizeOk_ = true, colorsOk_ = true;
};

}  // namespace

void CheckLevel(const LevelProfile& profile, const LevelContentNames& names,
                engine::ContentErrors& errors, const std::vector<size_t>& slotIndex) {
    // The Checker holds references to all four arguments and lives only for this statement, which
    // also covers the temporary made by the default slotIndex.
    Checker(profile, names, errors, slotIndex).Run();
}
