// The end-of-level bonus: when a level is won, every move left (or every started three
// seconds left) becomes a bomb on a random plain chip, in batches, and after each batch every
// special chip on the board goes off, one at a time, each explosion scoring as usual. The
// bonus ends only when the board holds no special chip. A long bonus can be fast-forwarded
// with a tap or a key: the game then runs several frames per shown frame, each exactly as at
// normal speed, so the bonus scores what it would have scored anyway.
#pragma once

#include "engine/routine.h"

class SessionAssistant;

namespace session {

class Bonus {
  public:
    explicit Bonus(SessionAssistant& session) : s_(session) {}

    // The whole bonus: what is left of the limit becomes bombs, and every special chip on
    // the board goes off.
    engine::Routine BurnLastMovesToPowerups();
    // Sets off every special chip on the board, one at a time, until none is left.
    engine::Routine CollapseAllPowerups();
    // Ends the bonus's fast-forward, also for a bonus cut short by a quit or a restart.
    void EndBonus();
    // A tap, a click or a key while the bonus runs fast-forwards it; looked at every frame.
    void FastForwardOnInput();

  private:
    // The bonus proper: the batches of bombs and their explosions.
    engine::Routine BurnMoves();

    SessionAssistant& s_;
};

}  // namespace session
