// The bot that plays a level in `dewdrop simulate`: a player who only ever does what a
// player can do. It swipes through the same entry point as the touch input, only while the
// board is quiet and the player may act, and answers the extra-moves offer like a player
// without a wallet: it takes extra moves or time only when the profile already holds the
// item, and declines otherwise.
//
//   greedy  the move of highest value (the move search's potential); the first of equals
//   random  any useful move, drawn from the game's random source
//   hint    waits as long as the hint system waits, then plays a move the hint could show:
//           one drawn like the hint draws it among the moves that make a match
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/int2.h"
#include "core/side.h"

class Chip;

namespace app {

enum class BotKind { Greedy, Random, Hint };

const char* BotName(BotKind kind);
std::optional<BotKind> BotKindByName(const std::string& name);

// One swap the bot may make, as the move search found it.
struct BotMove {
    Tamsel::Utils::int2 from;
    Tamsel::Utils::int2 to;
    int potencial = 0;
    // The swap makes a match; a move without one only starts a mix of two special chips.
    bool matches = true;
};

// Which of `moves` (in the order the move search gives them) the bot plays; none for an
// empty list. Random and hint draw through the game's random source, one draw per choice.
std::optional<size_t> ChooseMove(BotKind kind, const std::vector<BotMove>& moves);

class Bot {
  public:
    // How long the board must have been quiet before greedy and random move: longer than
    // the board scan waits after the last chip moved, so a match the last swap made has
    // been resolved before the bot looks for the next move.
    static constexpr float quietSeconds = 0.5f;
    // The hint bot waits as long as the hint system waits (the session's hint delay).
    // An open offer is answered this long after its panels have settled.
    static constexpr float answerSeconds = 0.25f;

    explicit Bot(BotKind kind) : kind_(kind) {}

    // Called before every frame, where the frame reads its input: makes at most one swipe,
    // or answers the open offer, when the moment has come.
    void Tick();

    BotKind kind() const { return kind_; }
    int swipes() const { return swipes_; }
    int offersDeclined() const { return declined_; }
    int offersAccepted() const { return accepted_; }

  private:
    // The board is quiet and the player may act: the session plays, no chip is busy, no
    // swap runs, the goal is not yet reached, the limit is not used up and no offer is open.
    bool MayMove() const;
    bool OfferOpen() const;
    void AnswerOffer();
    void Move();
    // The swipe of a finger from a chip towards a neighbour: what the touch input calls.
    static void Swipe(Chip* chip, Tamsel::Utils::Side side);
    // For how long `holds` has been true without a break, on the clock `now` reads; -1
    // while it does not hold.
    static float HeldFor(bool holds, float& since, float now);

    BotKind kind_;
    float quietSince_ = -1;
    float offerSince_ = -1;
    int swipes_ = 0;
    int declined_ = 0;
    int accepted_ = 0;
};

}  // namespace app
