// What happens in a level, told to whoever listens: the bot's trace writer, the debug
// panel, tests. The session and its helpers call these at the moments named; with no
// listener each call does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/int2.h"

struct SessionEvents {
    // The session started: moves or seconds available and the event number.
    std::vector<std::function<void(int movesCount, float timeLeft, int eventCount)>> onStart;
    // A player swap or mix finished. result: "kept", "failed" or "mix".
    std::vector<std::function<void(Tamsel::Utils::int2 from, Tamsel::Utils::int2 to,
                                   const std::string& result, int movesCount, int swapEvent)>>
        onSwap;
    // A solution was resolved at (x, y) with colour id, chip count, horizontal and vertical
    // run lengths, square flag, potential, and the session score after it.
    std::vector<std::function<void(int x, int y, int id, int count, int h, int v, bool q,
                                   int potential, int score)>>
        onMatch;
    // A special chip of `kind` was created at (x, y) with colour id.
    std::vector<std::function<void(const std::string& kind, int x, int y, int id)>> onSpecial;
    // A shuffle rearranged the board; forced when it was not the player's board running out.
    std::vector<std::function<void(bool forced)>> onShuffle;
    // The extra-resources offer opened, for "Moves" or "Time".
    std::vector<std::function<void(const std::string& limitation)>> onOffer;

    // The events of this thread's game (each simulated level runs on its own thread).
    static SessionEvents& main();

    template <typename List, typename... Args>
    static void Fire(List SessionEvents::*list, Args&&... args) {
        for (auto& f : main().*list)
            f(args...);
    }
    void Clear() { *this = SessionEvents{}; }
};
