// The player's swap: two neighbouring chips trade places on crossing arcs; the swap stands
// when it makes a match (or when the caller says so), otherwise the chips travel back. Two
// special chips that form a mix do not trade: the dragged one flies onto the other and the
// mix goes off. Also the raw exchange without animation that the shuffle uses.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"
#include "session/session_types.h"

class Chip;
class SessionAssistant;

namespace session {

class PlayerSwap {
  public:
    explicit PlayerSwap(SessionAssistant& session) : s_(session) {}

    void SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI);
    void SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI);
    engine::Routine SwapByPlayerRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b,
                                        bool onlyForMatching, bool byAI);
    // Exchanges two chips' cells at once; each chip then travels to its new cell by itself.
    void Swap(Chip* a, Chip* b);

  private:
    bool SwapAllowed(Chip* a, Chip* b, bool byAI) const;

    SessionAssistant& s_;
};

}  // namespace session
