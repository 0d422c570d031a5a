// The goal and the limit of the level in play: the goal routine that watches the goal test
// and the score, the routines that count the moves or the seconds and offer more once they
// are used up, the offer's buttons, the share of the limit left, and the award of stars.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/routine.h"
#include "level/field_target.h"

class SessionAssistant;

namespace session {

class GoalsLimits {
  public:
    explicit GoalsLimits(SessionAssistant& session) : s_(session) {}

    // The goal routine: watches the goal test and the score until the level is won or the
    // limit is used up. `failed` may be empty.
    engine::Routine TargetSession(std::function<bool()> success, std::function<bool()> failed);
    // The limit routines: count the moves or seconds and, once they are used up, offer more.
    engine::Routine MovesLimitation();
    engine::Routine TimeLimitation();
    // The goal test of a level goal, read from the board each time it is called.
    std::function<bool()> GoalTest(FieldTarget target) const;
    // Share of the limit left: above 1 at the start of a move-limited level.
    float GetResource() const;
    // The offer's buttons: 5 more moves or 15 more seconds for an item, or no thanks.
    void AddExtraMoves();
    void AddExtraTime();
    void Continue();
    // The award of stars, the only one of the game: a star is the level's from the moment
    // the score the player is shown reaches its threshold, and stays. Returns the stars
    // held before, so the caller can show each new one.
    int32_t RaiseStars(double shownScore);

  private:
    // The extra-resources offer: its page, then the player's answer.
    engine::Routine Offer(const char* limitation);

    SessionAssistant& s_;
};

}  // namespace session
