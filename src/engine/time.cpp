/*
 * Keeps a separate clock for each thread; Advance replaces the frame's deltas and adds them to the
 * running totals.
 */
#include "engine/time.h"

#include <algorithm>

namespace engine {

constinit thread_local float Time::time = 0;
constinit thread_local float Time::deltaTime = 0;
constinit thread_local float Time::unscaledTime = 0;
constinit thread_local float Time::unscaledDeltaTime = 0;
constinit thread_local float Time::timeScale = 1;
constinit thread_local int64_t Time::frameCount = 0;
constinit thread_local int32_t Time::stepsPerFrame = 1;

void Time::Advance(float realSeconds) {
    // A negative reading counts as 0, and a 2 s stall as 1/3 s.
    float dt = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    // A negative timeScale stops scaled time rather than reversing it; unscaled time runs on.
    deltaTime = dt * std::max(timeScale, 0.0f);
    time += deltaTime;
    ++frameCount;
}

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = 0;
    timeScale = 1;
    stepsPerFrame = 1;
    frameCount = 0;
}

}  // namespace engine
