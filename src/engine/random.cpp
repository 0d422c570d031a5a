#include "engine/random.h"

namespace engine {

thread_local std::mt19937_64 Random::engine_{20261222};

void Random::InitState(uint64_t seed) { engine_.seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Plain modulo over 64 bits: the bias is far below anything a game could notice, and
    // unlike std::uniform_int_distribution the sequence is the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(engine_() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace engine
