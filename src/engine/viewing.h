// Whether anyone sees this thread's game. A run nobody watches (the simulated levels,
// played by a bot through the board rather than the pointer) skips the work that only
// shapes what is seen: the interface is laid out only when a pointer or a new screen size
// needs it, decorative loops stand still, clips that only move or colour the children of
// their object are posed where they start and end, and buttons keep their tint. What the
// game's rules read (clip times, ends and events, the objects' own places, what is active)
// runs exactly as when watched, so a seed plays the same game either way.
//
// Watched by default. Set it before the scene is made and leave it for the scene's life;
// it belongs to the thread, like the scene.
#pragma once

namespace engine {

class Viewing {
  public:
    static bool watched() { return watched_; }
    static void SetWatched(bool watched) { watched_ = watched; }

  private:
    static inline thread_local bool watched_ = true;
};

}  // namespace engine
