// Shared set-up for the profile tests: an empty preference store in memory, the platform's
// test doubles with a clock the test sets by hand, and the warnings the code logs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/test_doubles.h"
#include "engine/preferences.h"

namespace profile_test {

class ProfileFixture : public ::testing::Test {
  protected:
    ProfileFixture() {
        engine::Preferences::OpenInMemory();
        engine::Preferences::DeleteAll();
        engine::Log::SetEcho(false);
        listener_ = engine::Log::AddListener([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Warning) warnings.push_back(m);
        });
    }
    ~ProfileFixture() override {
        engine::Log::RemoveListener(listener_);
        engine::Log::SetEcho(true);
        engine::Preferences::DeleteAll();
    }

    engine::TestPlatform platform;
    engine::ScriptedClock* clock = &platform.clock;
    std::vector<std::string> warnings;

  private:
    int listener_ = 0;
};

}  // namespace profile_test
