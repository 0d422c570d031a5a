// Move search and hints: every swap of two neighbouring chips that would match or mix, found
// by trying each one in place, and the flash of one of them after a quiet spell.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine.h"
#include "session/session_types.h"

class SessionAssistant;

namespace session {

class MoveFinder {
  public:
    explicit MoveFinder(SessionAssistant& session) : s_(session) {}

    // Every useful swap on the board, found by trying each one in place.
    std::vector<Move> FindMoves();
    // Trades the chips of the move's two cells; a second call trades them back.
    static void AnalizSwap(const Move& move);
    // Lets the chips of one random useful move flash.
    void ShowHint();
    // After each event, once the board has been quiet for the hint delay, one hint.
    engine::Routine ShowingHintRoutine();

    // A level is loaded and the field assistant's object is active: there is a board to
    // search.
    static bool FieldLive();

  private:
    SessionAssistant& s_;
    int32_t hintOrder_ = 0;  // the event number of the last hint
};

}  // namespace session
