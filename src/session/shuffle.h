// The shuffle: when the board offers no move, play stops, the board shrinks and shakes, the
// chips are rearranged until there is a move and no ready-made match, and the board grows
// back; the chips then fly to their new cells. A board that cannot be fixed loses the level.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine.h"
#include "session/session_types.h"

class SessionAssistant;
class Slot;

namespace session {

class Shuffler {
  public:
    explicit Shuffler(SessionAssistant& session) : s_(session) {}

    // Watches the board: once per event, a quiet second after it, a board without moves is
    // shuffled.
    engine::Routine ShuffleRoutine();
    // Rearranges a board without moves (always, when forced) into one with a move and
    // without a ready-made match.
    engine::Routine Shuffle(bool forced);
    void RawShuffle(const std::vector<Slot*>& slots);

  private:
    // ... and the board has cells.
    bool BoardLive() const;
    void BreakUp(const std::vector<Slot*>& slots, const std::vector<Solution>& found);

    SessionAssistant& s_;
    int32_t shuffleOrder_ = 0;  // the event number of the last look
    float shuffleDelay_ = 1;
};

}  // namespace session
