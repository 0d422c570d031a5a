// Move search and hints: every swap of two neighbouring chips that would match or mix, found
// by trying each one in place, and the flash of one of them after a quiet spell.
#include "session/moves_hints.h"

#include "board/field_assistant.h"
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/random.h"
#include "level/level_profile.h"
#include "session/match_filter.h"
#include "session/session_assistant.h"

using engine::NextFrame;
using engine::Routine;
using Tamsel::Utils::Side;
using Tamsel::Utils::Utils;

namespace session {

namespace {

// How much a swap that sets off a mix is worth on top of its matches.
constexpr int32_t kMixValue = 100;
const std::string kPlainChip = "SimpleChip";

}  // namespace

bool MoveFinder::FieldLive() {
    FieldAssistant* field = FieldAssistant::main.get();
    return LevelProfile::main && field && field->gameObject()->activeInHierarchy();
}

std::vector<Move> MoveFinder::FindMoves() {
    std::vector<Move> moves;
    if (!FieldLive()) return moves;
    Matching& matching = s_.matching_;
    CellIndex& cells = matching.cells();
    CellIndex::Scope search(cells);
    moves.reserve(64);

    // Cells where the exchange cannot make a match are not analysed.
    match_filter::Colours colours(cells.cells, cells.min, cells.width, cells.height);
    // The better match a swap makes at one of its cells: the run match, unless the square
    // match there is worth strictly more.
    auto bestAt = [&matching](Slot* slot, match_filter::Colours::Maybe maybe) {
        std::optional<Solution> best, square;
        if (maybe.run) best = matching.MatchAnaliz(slot);
        if (maybe.square) square = matching.MatchSquareAnaliz(slot);
        if (square && (!best || square->potential > best->potential)) best = std::move(square);
        return best;
    };

    const bool squares = s_.squareCombination;
    const bool anyMix = !s_.mixes.empty();
    for (Side direction : {Side::Right, Side::Top}) {
        const int2 step = direction == Side::Right ? int2{1, 0} : int2{0, 1};
        for (size_t i = 0; i < cells.order.size(); ++i) {
            const int2 p = cells.coords[i], q = p + step;
            // Two chips of one colour never make a move, whatever their kinds; nor do cells
            // without a chip or with a blocker.
            const int32_t idA = colours.Id(p), idB = colours.Id(q);
            if (idA == match_filter::kNoChip || idB == match_filter::kNoChip || idA == idB)
                continue;
            if (colours.Blocked(p) || colours.Blocked(q)) continue;
            colours.Trade(p, q);
            const auto atHere = colours.MayMatch(p, squares);
            const auto atThere = colours.MayMatch(q, squares);
            colours.Trade(p, q);
            Slot* slot = cells.order[i];
            Chip* a = slot->chip();
            Slot* other = cells.At(q);
            Chip* b = other ? other->chip() : nullptr;
            if (!a || !b) continue;
            // A swap that matches nothing can still start a mix, but only two special chips
            // mix: a plain chip on either side rules it out before the table is searched.
            const bool mayMix = anyMix && a->chipType != kPlainChip && b->chipType != kPlainChip &&
                                Mix::ContainsThisMix(a->chipType, b->chipType);
            if (!atHere && !atThere && !mayMix) continue;
            Slot* n = (*slot)[direction];  // none when a wall stands between them
            if (!n) continue;

            Move move;
            move.from = p;
            move.to = q;
            std::optional<Solution> here, there;
            if (atHere || atThere) {
                // The exchange itself, in place (AnalizSwap without the look-ups).
                Slot::TradeChips(slot, n);
                if (atHere) here = bestAt(slot, atHere);
                if (atThere) there = bestAt(n, atThere);
                Slot::TradeChips(slot, n);
            }

            move.potencial = (here ? here->potential : 0) + (there ? there->potential : 0);
            if (here && (!there || here->potential > there->potential))
                move.solution = std::move(here);
            else if (there)
                move.solution = std::move(there);
            if (mayMix) move.potencial += kMixValue;
            if (move.potencial > 0) moves.push_back(std::move(move));
        }
    }
    return moves;
}

void MoveFinder::AnalizSwap(const Move& move) {
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    if (!from || !to || !from->chip() || !to->chip()) return;
    Slot::TradeChips(from, to);
}

void MoveFinder::ShowHint() {
    if (!s_.isPlaying) return;
    std::vector<Move> moves = FindMoves();
    if (moves.empty()) return;
    const Move& move =
        moves[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
    // A move that only starts a mix has no match to show.
    if (!move.solution) return;
    for (auto& c : move.solution->chips)
        if (c) c->Flashing(s_.eventCount);
}

Routine MoveFinder::ShowingHintRoutine() {
    SessionAssistant& s = s_;
    hintOrder_ = 0;
    s.hintDelay = 5;
    co_await engine::Seconds(1);
    if (s.reachedTheTarget) co_return;
    while (true) {
        if (!s.isPlaying) {
            co_await NextFrame();
            continue;
        }
        co_await Utils::WaitFor([&s] { return s.CanIWait(); }, s.hintDelay);
        // One hint per event: after a hint, something must happen before the next one.
        if (hintOrder_ < s.eventCount) {
            hintOrder_ = s.eventCount;
            ShowHint();
        }
        if (s.reachedTheTarget) co_return;
    }
}

}  // namespace session
