// The one source of randomness for the game. Seeded once (from --seed, or from the clock
// in normal play) so that a seed, a level and the same inputs replay the same game.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer range: a <= result < b. When b <= a the answer is a.
    static int Range(int a, int b);
    // Float range: a <= result <= b.
    static float Range(float a, float b);
    // Uniform value in [0, 1].
    static float value();

private:
    static thread_local std::mt19937_64 engine_;
};

}  // namespace engine
