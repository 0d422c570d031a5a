// Shared set-up for the profile tests: an empty preference store in memory, a clock the
// test sets by hand, and the warnings the code logs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/services.h"
#include "engine/preferences.h"

namespace profile_test {

// Local time is UTC plus a fixed offset.
class HandClock : public engine::IClock {
  public:
    engine::DateTime utc =
        engine::DateTime::FromCalendar(2026, 3, 14, 12, 0, 0, engine::DateTimeKind::Utc);
    int64_t offset = 0;
    engine::DateTime Now() override { return {utc.ticks + offset, engine::DateTimeKind::Local}; }
    engine::DateTime UtcNow() override { return utc; }
    void AdvanceMinutes(double m) { utc = utc.AddMinutes(m); }
};

class ProfileFixture : public ::testing::Test {
  protected:
    ProfileFixture() {
        engine::Preferences::OpenInMemory();
        engine::Preferences::DeleteAll();
        engine::Log::SetEcho(false);
        listener_ = engine::Log::AddListener([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Warning) warnings.push_back(m);
        });
        auto owned = std::make_unique<HandClock>();
        clock = owned.get();
        engine::Platform::Install(std::move(owned));
    }
    ~ProfileFixture() override {
        engine::Log::RemoveListener(listener_);
        engine::Log::SetEcho(true);
        engine::Platform::Install(std::unique_ptr<engine::IClock>(new HandClock));
        engine::Preferences::DeleteAll();
    }

    HandClock* clock = nullptr;
    std::vector<std::string> warnings;

  private:
    int listener_ = 0;
};

}  // namespace profile_test
