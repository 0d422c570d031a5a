// The game's random draws: recorded seeds replay the same games only while every draw
// gives the numbers of the standard 64-bit Mersenne Twister, in the same order.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <thread>

#include "engine/random.h"

namespace {

using engine::Random;

// What each kind of draw makes of the generator's next number.
float ValueOf(uint64_t n) {
    return static_cast<float>(n >> 40) / 16777215.0f;
}
int RangeOf(uint64_t n, int a, int b) {
    return static_cast<int>(a + static_cast<int64_t>(n % static_cast<uint64_t>(int64_t{b} - a)));
}

// Mixed draws, long enough to cross several refills of the generator.
void ExpectSameDrawsAs(std::mt19937_64& reference) {
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random::value(), ValueOf(reference())) << "draw " << i;
        ASSERT_EQ(Random::Range(INT_MIN, INT_MAX), RangeOf(reference(), INT_MIN, INT_MAX))
            << "draw " << i;
        ASSERT_EQ(Random::Range(3, 10), RangeOf(reference(), 3, 10)) << "draw " << i;
        float f = Random::Range(-2.0f, 5.0f);
        ASSERT_EQ(f, -2.0f + 7.0f * ValueOf(reference())) << "draw " << i;
    }
}

TEST(Random, DrawsTheStandardSequenceForEverySeed) {
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{20261222}, ~uint64_t{0}}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        std::mt19937_64 reference(seed);
        ExpectSameDrawsAs(reference);
    }
}

TEST(Random, AnUnseededThreadStartsFromTheBuiltInSeed) {
    std::thread([] {
        std::mt19937_64 reference(20261222);
        ExpectSameDrawsAs(reference);
    }).join();
}

TEST(Random, AnEmptyIntegerRangeGivesItsStartWithoutADraw) {
    Random::InitState(5);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 2), 4);
    std::mt19937_64 reference(5);
    EXPECT_EQ(Random::value(), ValueOf(reference()));
}

}  // namespace
