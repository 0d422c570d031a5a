#include "engine/random.h"

namespace engine {

namespace {
constexpr size_t kMiddle = 156;
constexpr uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr uint64_t kUpperMask = ~uint64_t{0} << 31;
constexpr uint64_t kLowerMask = ~kUpperMask;

uint64_t Twist(uint64_t word, uint64_t nextWord, uint64_t farWord) {
    uint64_t y = (word & kUpperMask) | (nextWord & kLowerMask);
    // The matrix goes in when the low bit is set; written without a branch so the
    // compiler can do several words at once.
    return farWord ^ (y >> 1) ^ ((uint64_t{0} - (y & 1)) & kMatrix);
}

uint64_t Temper(uint64_t z) {
    z ^= (z >> 29) & 0x5555555555555555ull;
    z ^= (z << 17) & 0x71D67FFFEDA60000ull;
    z ^= (z << 37) & 0xFFF7EEE000000000ull;
    z ^= z >> 43;
    return z;
}
}  // namespace

constinit thread_local Random::State Random::state_ = Random::Seeded(20261222);

void Random::InitState(uint64_t seed) {
    state_ = Seeded(seed);
}

void Random::Refill() {
    uint64_t* x = state_.words;
    constexpr size_t n = kWords;
    for (size_t k = 0; k < n - kMiddle; ++k)
        x[k] = Twist(x[k], x[k + 1], x[k + kMiddle]);
    for (size_t k = n - kMiddle; k < n - 1; ++k)
        x[k] = Twist(x[k], x[k + 1], x[k + kMiddle - n]);
    x[n - 1] = Twist(x[n - 1], x[0], x[kMiddle - 1]);
    uint64_t* out = state_.out;
    for (size_t k = 0; k < n; ++k)
        out[k] = Temper(x[k]);
    state_.next = 0;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Plain modulo over 64 bits: the bias is far below anything a game could notice, and
    // unlike std::uniform_int_distribution the sequence is the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace engine
