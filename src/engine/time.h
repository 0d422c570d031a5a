// Game clock shared by everything in the frame: scaled game time for game rules, unscaled
// time for interface animation. The frame loop owns the values; game code only reads them
// (and sets timeScale and stepsPerFrame).
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    // Longest frame the game logic ever sees; a stall is cut to this so nothing jumps.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    // Constant-initialised, so that the many reads each frame go straight to the thread's
    // copy instead of through a call that checks for a first-use initialiser.
    static thread_local constinit float time;
    static thread_local constinit float deltaTime;
    static thread_local constinit float unscaledTime;
    static thread_local constinit float unscaledDeltaTime;
    static thread_local constinit float timeScale;
    static thread_local constinit int64_t frameCount;
    // Fast-forward: how many frames of game logic run, each with its own full time step,
    // for every frame the loop shows. Unlike a larger time scale this leaves every step as it
    // is, so the game plays out exactly as at normal speed, only sooner. 1 normally.
    static thread_local constinit int32_t stepsPerFrame;

    // Advances the clock by one frame of `realSeconds` (capped) at the current time scale.
    static void Advance(float realSeconds);
    // Back to zero, for a new scene run in tests and simulation.
    static void Reset();
};

}  // namespace engine
