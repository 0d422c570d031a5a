// Every test starts in a fresh world: nothing an earlier test's scene left behind on this
// thread (managers, registries, hooks, counters) and no listener of an earlier test's level
// events. The test binary can then run its tests in one process, in any order.
#include <gtest/gtest.h>

#include "engine/scene_state.h"
#include "level/level.h"

namespace {

// The registry of levels is loaded content, shared by the scenes of a process; a test that
// registers levels of its own (or loads the shipped ones) leaves it as it found it.
class FreshWorld : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine::SceneState::ResetRun();
        levels_ = Level::all;
    }
    void OnTestEnd(const testing::TestInfo&) override { Level::all = levels_; }

    std::map<int, std::shared_ptr<LevelProfile>> levels_;
};

const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return true;
}();

}  // namespace
