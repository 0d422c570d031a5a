/*
 * Checks when thread-local values go back to their first ones. SceneState::Reset restores the
 * SceneLocal values and leaves the RunLocal list alone, and SceneState::ResetRun empties that list
 * too. Both tests open with ResetRun because tests on one thread share the variables declared
 * below.
 */
#include "engine/scene_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::RunLocal;
using engine::SceneLocal;
using engine::SceneState;

thread_local SceneLocal<int> counter = 5;
thread_local SceneLocal<std::vector<int>> list;
thread_local SceneLocal<std::function<std::string()>> hook = [] { return std::string("first"); };
thread_local RunLocal<std::vector<std::string>> watchers;

TEST(SceneState, AResetPutsEveryValueBackToItsFirstAndRunValuesLastUntilTheRunEnds) {
    SceneState::ResetRun();
    counter = 9;
    ++counter;
    list.push_back(1);
    hook = [] { return std::string("changed"); };
    watchers.push_back("trace");

    SceneState::Reset();  // a new scene
    EXPECT_EQ(counter, 5);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(hook(), "first");
    ASSERT_EQ(watchers.size(), 1u) << "an observer of the run outlives the scene";

    SceneState::ResetRun();  // a new run
    EXPECT_TRUE(watchers.empty());
}

TEST(SceneState, EachThreadHasItsOwnValuesAndItsOwnReset) {
    SceneState::ResetRun();
    counter = 7;
    int seenThere = 0, afterResetThere = 0;
    // The join comes before the checks, so both ints are written by the time they are read and
    // need no lock. The 7 set here must survive the 11 and the Reset made over there.
    std::thread([&] {
        seenThere = counter;
        counter = 11;
        SceneState::Reset();
        afterResetThere = counter;
    }).join();
    EXPECT_EQ(seenThere, 5) << "another thread starts from the first value";
    EXPECT_EQ(afterResetThere, 5);
    EXPECT_EQ(counter, 7) << "a reset on another thread leaves this one alone";
}

}  // namespace
