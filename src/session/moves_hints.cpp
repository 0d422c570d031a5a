// Move search and hints: every swap of two neighbouring chips that would match or mix, found
// by trying each one in place, and the flash of one of them after a quiet spell.
#include "board/slot.h"
#include "chips/chip.h"
#include "core/utils.h"
#include "engine/random.h"
#include "level/level_profile.h"
#include "session/session_assistant.h"

using engine::NextFrame;
using engine::Routine;
using Tamsel::Utils::Side;
using Tamsel::Utils::Utils;
using Solution = SessionAssistant::Solution;

namespace {

// How much a swap that sets off a mix is worth on top of its matches.
constexpr int32_t kMixValue = 100;

}  // namespace

std::vector<SessionAssistant::Move> SessionAssistant::FindMoves() {
    std::vector<Move> moves;
    if (!LevelProfile::main) return moves;
    if (onFieldActive && !onFieldActive()) return moves;

    // The better match a swap makes at one of its cells: the run match, unless the square
    // match there is worth strictly more.
    auto bestAt = [this](Slot* slot) {
        std::optional<Solution> best = MatchAnaliz(slot);
        std::optional<Solution> square = MatchSquareAnaliz(slot);
        if (square && (!best || square->potential > best->potential)) best = std::move(square);
        return best;
    };

    for (Side direction : {Side::Right, Side::Top}) {
        for (auto& [coord, ref] : Slot::all) {
            Slot* slot = ref.get();
            if (!slot || slot->block) continue;
            Slot* n = (*slot)[direction];
            if (!n || n->block) continue;
            Chip* a = slot->chip();
            Chip* b = n->chip();
            // Two chips of one colour never make a move, whatever their kinds.
            if (!a || !b || a->id == b->id) continue;

            Move move;
            move.from = slot->coord;
            move.to = n->coord;
            AnalizSwap(move);
            std::optional<Solution> here = bestAt(slot);
            std::optional<Solution> there = bestAt(n);
            AnalizSwap(move);

            move.potencial = (here ? here->potential : 0) + (there ? there->potential : 0);
            if (here && (!there || here->potential > there->potential))
                move.solution = std::move(here);
            else if (there)
                move.solution = std::move(there);
            if (Mix::ContainsThisMix(a->chipType, b->chipType)) move.potencial += kMixValue;
            if (move.potencial > 0) moves.push_back(std::move(move));
        }
    }
    return moves;
}

void SessionAssistant::AnalizSwap(const Move& move) {
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    if (!from || !to || !from->chip() || !to->chip()) return;
    Slot::TradeChips(from, to);
}

void SessionAssistant::ShowHint() {
    if (!isPlaying) return;
    std::vector<Move> moves = FindMoves();
    if (moves.empty()) return;
    const Move& move = moves[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
    // A move that only starts a mix has no match to show.
    if (!move.solution) return;
    for (auto& c : move.solution->chips)
        if (c) c->Flashing(eventCount);
}

Routine SessionAssistant::ShowingHintRoutine() {
    hintOrder = 0;
    hintDelay = 5;
    co_await engine::Seconds(1);
    if (reachedTheTarget) co_return;
    while (true) {
        if (!isPlaying) {
            co_await NextFrame();
            continue;
        }
        co_await Utils::WaitFor([this] { return CanIWait(); }, hintDelay);
        // One hint per event: after a hint, something must happen before the next one.
        if (hintOrder < eventCount) {
            hintOrder = eventCount;
            ShowHint();
        }
        if (reachedTheTarget) co_return;
    }
}
