// What the session's life cycle and its goal and limit routines share: the ways out to the
// pages, the sounds, the debug console and the player's profile, and the level in play.
#pragma once

#include <string>

#include "level/level_profile.h"

class UserProfile;

namespace session_life {

// The level being played; a default profile while none is selected.
const LevelProfile& CurrentLevel();
// The player's profile, or none before it is read.
UserProfile* Profile();

void ShowPage(const std::string& name);
// The interface has a page of that name.
bool PageExists(const std::string& name);
// A panel clip runs: page changes would be refused now.
bool PanelsAnimating();
// A sound effect by name.
void Shot(const std::string& name);
// The state of one of the session's routines in the debug console: "Status (Base)" ...
void Status(const std::string& routine, const std::string& text);
void DebugValue(const std::string& name, const std::string& value);

}  // namespace session_life

#include <cstdint>
#include <vector>

#include "engine/routine.h"

class SessionAssistant;

namespace session {

// The level's life after its start: the end-of-level judge that waits for the goal or the
// limit routine to end and then runs the win or the loss sequence, and the ways from one
// level to the next or back to the map.
class LifeCycle {
  public:
    explicit LifeCycle(SessionAssistant& session) : s_(session) {}

    // Back to the start of a level: counters, flags, moves (limit + 20) and seconds.
    void Reset();
    // The judge.
    engine::Routine BaseSession();
    engine::Routine YouWinRoutine();
    void ShowLosePopup();
    void ShowYouWinPopup();
    void Close();
    void PlayNextLevel();
    void RestartLevel();
    void Quit();
    // The level whose sugar counter wins it, looked at every frame.
    void WatchSugarCounter();
    // Of the map's locations (the number of levels below each), the one that holds level n.
    static int32_t FindLocation(const std::vector<int32_t>& locationLevelNumbers, int32_t n);

  private:
    engine::Routine LevelChangeRoutine(int32_t n);
    engine::Routine QuitRoutine();

    SessionAssistant& s_;
};

}  // namespace session
