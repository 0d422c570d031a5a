// A quick test that rules out matches before the full analysis runs: the colours of the
// board in one flat array, and whether a chip of some colour in a cell has, beside it, the
// chips a row, a column or a square of that colour would need. The test only ever answers
// "maybe" where the analysis could find a match, so skipping the cells it rules out changes
// no result; move search and the board scan run it hundreds of times.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "blockers/iblock.h"
#include "board/slot.h"
#include "chips/chip.h"

namespace match_filter {

constexpr int32_t kNoChip = INT32_MIN;

class Colours {
  public:
    // The colour of every cell's chip; `cells` are the cells by coordinate from `min`.
    Colours(const std::vector<Slot*>& cells, int2 min, int width, int height)
        : min_(min), width_(width), height_(height), stride_(width + 2 * kPad) {
        ids_.assign(static_cast<size_t>(stride_ * (height + 2 * kPad)), kNoChip);
        blocked_.assign(ids_.size(), false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Slot* s = cells[static_cast<size_t>(y * width + x)]) {
                    size_t i = Index({min.x + x, min.y + y});
                    if (Chip* c = s->chip()) ids_[i] = c->id;
                    blocked_[i] = static_cast<bool>(s->block);
                }
    }

    // The colour of the chip in a cell; kNoChip for an empty cell or none.
    int32_t Id(int2 c) const { return Inside(c) ? ids_[Index(c)] : kNoChip; }
    // The cell holds a blocker.
    bool Blocked(int2 c) const { return Inside(c) && blocked_[Index(c)]; }

    // Trades the colours of two cells of the board, as trading their chips would.
    void Trade(int2 a, int2 b) { std::swap(ids_[Index(a)], ids_[Index(b)]); }

    // Which matches the chip in `cell` (of the board) could make there.
    struct Maybe {
        bool run = false;
        bool square = false;
        explicit operator bool() const { return run || square; }
    };
    Maybe MayMatch(int2 cell, bool squares) const {
        const size_t i = Index(cell);
        const int32_t id = ids_[i];
        if (id == Chip::universalColorId) return {true, squares};  // it takes any colour
        const long w = stride_;
        auto joins = [&](long offset) {
            int32_t k = ids_[static_cast<size_t>(static_cast<long>(i) + offset)];
            return k == id || k == Chip::universalColorId;
        };
        const bool l1 = joins(-1), r1 = joins(1), u1 = joins(w), d1 = joins(-w);
        Maybe maybe;
        maybe.run = (l1 && (r1 || joins(-2))) || (r1 && joins(2)) ||
                    (d1 && (u1 || joins(-2 * w))) || (u1 && joins(2 * w));
        maybe.square = squares && ((u1 && r1 && joins(w + 1)) || (d1 && l1 && joins(-w - 1)) ||
                                   (r1 && d1 && joins(-w + 1)) || (l1 && u1 && joins(w - 1)));
        return maybe;
    }

  private:
    // Two cells of nothing around the board, so that the test never looks outside.
    static constexpr int kPad = 2;

    bool Inside(int2 c) const {
        return c.x >= min_.x && c.y >= min_.y && c.x < min_.x + width_ && c.y < min_.y + height_;
    }
    size_t Index(int2 c) const {
        return static_cast<size_t>((c.y - min_.y + kPad) * stride_ + (c.x - min_.x + kPad));
    }

    int2 min_;
    int width_, height_, stride_;
    std::vector<int32_t> ids_;
    std::vector<bool> blocked_;
};

}  // namespace match_filter
