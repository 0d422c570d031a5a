// The one source of randomness for the game. Seeded once (from --seed, or from the clock
// in normal play) so that a seed, a level and the same inputs replay the same game.
//
// The draws are those of the standard 64-bit Mersenne Twister (the numbers of
// std::mt19937_64, in the same order, so recorded seeds replay the same games). The board
// draws once per cell per frame, so a draw is kept cheap: the generator makes its numbers
// 312 at a time, already tempered, and a draw just takes the next one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);
    // Integer range: a <= result < b. When b <= a the answer is a.
    static int Range(int a, int b);
    // Float range: a <= result <= b.
    static float Range(float a, float b);
    // Uniform value in [0, 1].
    static float value() {
        // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly. (The bits go through a
        // signed int, which holds them exactly and converts in one instruction.)
        auto bits = static_cast<int32_t>(Next() >> 40);
        return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    }

  private:
    // The next raw 64-bit number of the generator.
    static uint64_t Next() {
        if (state_.next == kWords) Refill();
        return state_.out[state_.next++];
    }

    static constexpr size_t kWords = 312;

    struct State {
        uint64_t words[kWords];  // the generator's state
        uint64_t out[kWords];    // the numbers of the last refill, tempered
        size_t next;             // the next of them to hand out; kWords when all are used
    };
    // The state right after seeding: made at compile time for the built-in seed, so the
    // thread's generator needs no first-use check on every draw.
    static constexpr State Seeded(uint64_t seed) {
        State s{};
        s.words[0] = seed;
        for (size_t i = 1; i < kWords; ++i)
            s.words[i] = 6364136223846793005ull * (s.words[i - 1] ^ (s.words[i - 1] >> 62)) + i;
        s.next = kWords;
        return s;
    }

    // Twists the state into the next 312 numbers and tempers them into `out`.
    static void Refill();

    static thread_local constinit State state_;
};

}  // namespace engine
