// The trace of a simulated run: what happened in the level, one JSON object per line, in
// the order it happened. Level designers read it to see why a level is hard; tests compare
// two traces of one seed byte for byte.
//
//   {"ev":"level","level":3,"target":"Jelly","limitation":"Moves","limit":25,...}
//   {"ev":"start","t":1.25,"movesCount":45,"timeLeft":25,"eventCount":1}
//   {"ev":"swap","t":4.1,"from":[2,3],"to":[3,3],"result":"kept",...}
//   ...
//   {"ev":"end","t":61.3,"result":"win","score":2140,...}
//
// Every line has "ev" first and then its fields in a fixed order; `t` is game time in
// seconds. Times and seconds are written rounded to the millisecond so that the text does
// not depend on how a float prints.
#pragma once

#include <cstdint>
#include <string>

#include "core/int2.h"

class LevelProfile;

namespace app {

class TraceWriter {
  public:
    // Lines are appended to `out`; with none, every call does nothing.
    explicit TraceWriter(std::string* out) : out_(out) {}

    bool enabled() const { return out_ != nullptr; }

    // Listens to this thread's session events (SessionEvents::main()) for as long as the
    // run lasts; the run clears those lists when it ends.
    void Subscribe();

    // Before the level starts: what is being played, and with which seed.
    void Level(const LevelProfile& profile, uint64_t seed);
    void Start(int movesCount, float timeLeft, int eventCount);
    void Swap(Tamsel::Utils::int2 from, Tamsel::Utils::int2 to, const std::string& result,
              int movesCount, int swapEvent);
    void Match(int x, int y, int id, int count, int h, int v, bool q, int potential, int score);
    void Special(const std::string& kind, int x, int y, int id);
    void Shuffle(bool forced);
    void Offer(const std::string& limitation);
    void Page(const std::string& name);
    // The run is over: "win", "lose" or "timeout".
    void End(const std::string& result, int score, int stars, int movesCount, float timeLeft,
             int swapEvent, int64_t frames);

    // Seconds as they are written: rounded to the millisecond.
    static double Seconds(float seconds);

  private:
    std::string* out_;
};

}  // namespace app
